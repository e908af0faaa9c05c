/*
 * Instantiates the XML root class for the workout database document.
 */
#include "wd1/WorkoutDatabase.h"

#include "xml/Binding.h"

template class xml::Root_t<wd1::WorkoutDatabase_t, wd1::Namespace>;
