/*
 * Instantiates the XML root template for the calorie burn type.
 */
#include "nlfcb1/CalorieBurnData.h"

#include "xml/Binding.h"

template class xml::Root_t<nlfcb1::CalorieBurnData_t, nlfcb1::Namespace>;
