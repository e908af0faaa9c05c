#include "ax2/ActivityExtension.h"

#include "xml/Binding.h"

template class xml::Root_t<ax2::ActivityTrackpointExtension_t, ax2::Namespace>;
template class xml::Root_t<ax2::ActivityLapExtension_t, ax2::Namespace>;
