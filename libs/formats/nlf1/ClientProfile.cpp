/*
 * Instantiates the XML root code for ClientProfile_t in one place.
 */
#include "nlf1/ClientProfile.h"

#include "xml/Binding.h"

template class xml::Root_t<nlf1::ClientProfile_t, nlf1::Namespace>;
