/*
 * Instantiates the XML root template for the fat calories type.
 */
#include "nlfc1/FatCalories.h"

#include "xml/Binding.h"

template class xml::Root_t<nlfc1::FatCalories_t, nlfc1::Namespace>;
