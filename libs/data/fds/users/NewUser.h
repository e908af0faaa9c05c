#pragma once

#include "fdb/profile/UserProfileData.h"

#include <string>

namespace fds {

/// What an account starts with.
struct NewUser_t {
    std::wstring name;
    fdb::UserProfileData_t profile;
};

} // namespace fds
