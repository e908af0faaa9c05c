#pragma once

#include "bin/istream.h"
#include "bin/ostream.h"

namespace bin {

/// Both sides over the same data, with one state and a position each.
class iostream : public istream, public ostream {};

} // namespace bin
