#include "ax1/ActivityExtension.h"

#include "xml/Binding.h"

template class xml::Root_t<ax1::ActivityTrackpointExtension_t, ax1::Namespace>;
template class xml::Root_t<ax1::ActivityLapExtension_t, ax1::Namespace>;
