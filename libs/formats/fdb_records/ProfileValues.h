#pragma once

#include "ftx/UserProfile.h"

namespace fdb {

/// A user profile as plain values, all of them present.
using ProfileValues_t = ftx::UserProfile_t;
using ProfileActivityValues_t = ftx::UserProfile_t::Activity_t;

} // namespace fdb
