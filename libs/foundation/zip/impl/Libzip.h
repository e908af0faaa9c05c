#pragma once

// libzip names its archive `struct zip` at global scope, where our namespace of that name stands; under another name
// here, the type stays incomplete all the same and the functions keep their names.
#define zip libzip_archive_t
#include <zip.h>
#undef zip
