/*
 * Instantiates xml::Root_t for v2 files, with xml/Binding.h included beforehand.
 */
#include "ko2/KorrimoDatabase.h"

#include "xml/Binding.h"

template class xml::Root_t<ko2::KorrimoDatabase_t, ko2::Namespace>;
