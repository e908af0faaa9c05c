#include "ag1/ActivityGoals.h"

#include "xml/Binding.h"

template class xml::Root_t<ag1::ActivityGoals_t, ag1::Namespace>;
