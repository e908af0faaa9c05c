/*
 * Instantiates the XML root class for the up2 profile document.
 */
#include "up2/ProfileData.h"

#include "xml/Binding.h"

template class xml::Root_t<up2::ProfileData_t, up2::Namespace>;
