/*
 * Instantiates the XML root class for the profile's power extension.
 */
#include "upx2/ProfilePowerExtension.h"

#include "xml/Binding.h"

template class xml::Root_t<upx2::ProfilePowerExtension_t, upx2::Namespace>;
