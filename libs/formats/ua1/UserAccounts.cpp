/*
 * Instantiates the XML root class for the user accounts document.
 */
#include "ua1/UserAccounts.h"

#include "xml/Binding.h"

template class xml::Root_t<ua1::UserAccounts_t, ua1::Namespace>;
