/*
 * Instantiates the XML root class for the workout steps extension.
 */
#include "wx1/Steps.h"

#include "xml/Binding.h"

template class xml::Root_t<wx1::Steps_t, wx1::Namespace>;
