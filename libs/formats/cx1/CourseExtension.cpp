#include "cx1/CourseExtension.h"

#include "xml/Binding.h"

template class xml::Root_t<cx1::CourseLapExtension_t, cx1::Namespace>;
