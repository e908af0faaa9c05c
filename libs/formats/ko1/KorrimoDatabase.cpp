/*
 * Instantiates xml::Root_t for v1 files, with xml/Binding.h included beforehand.
 */
#include "ko1/KorrimoDatabase.h"

#include "xml/Binding.h"

template class xml::Root_t<ko1::KorrimoDatabase_t, ko1::Namespace>;
