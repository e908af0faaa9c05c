#pragma once

#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

namespace bin {

/// Both sides over the same data, with one state and a position each.
class iostream : public istream, public ostream {};

} // namespace bin
