/*
 * Explicitly instantiates the XML root code for the three root element types.
 */
#include "kml/overlay/Elements.h"

#include "xml/Binding.h"

template class xml::Root_t<kml22::GroundOverlay_t, kml22::Namespace>;
template class xml::Root_t<kml22::Document_t, kml22::Namespace>;
template class xml::Root_t<kml22::NetworkLink_t, kml22::Namespace>;
