/*
 * Instantiates the XML root template explicitly for the history database type.
 */
#include "hd1/HistoryDatabase.h"

#include "xml/Binding.h"

template class xml::Root_t<hd1::HistoryDatabase_t, hd1::Namespace>;
