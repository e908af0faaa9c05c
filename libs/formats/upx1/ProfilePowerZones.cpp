/*
 * Instantiates the XML root class for the profile's power zones.
 */
#include "upx1/ProfilePowerZones.h"

#include "xml/Binding.h"

template class xml::Root_t<upx1::ProfilePowerZones_t, upx1::Namespace>;
