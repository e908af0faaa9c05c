/*
 * Instantiates the XML root class for the up1 profile document.
 */
#include "up1/ProfileData.h"

#include "xml/Binding.h"

template class xml::Root_t<up1::ProfileData_t, up1::Namespace>;
