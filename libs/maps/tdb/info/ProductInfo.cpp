/*
 * Explicitly instantiates the XML root templates of both document versions.
 */
#include "tdb/info/ProductInfo.h"

#include "xml/Binding.h"

template class xml::Root_t<mp1::Family_t, mp1::Namespace>;
template class xml::Root_t<mp2::Family_t, mp2::Namespace>;
