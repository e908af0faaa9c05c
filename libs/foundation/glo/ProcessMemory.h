#pragma once

#include <string>

namespace glo {

/// Lines on how much memory the process uses, to append to the message of a failed allocation.
std::wstring DescribeProcessMemory();

} // namespace glo
