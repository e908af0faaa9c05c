#pragma once

#include <string>

namespace err {

/// The distribution and the kernel, and " (64-bit)" where that holds.
std::wstring DescribeOperatingSystem();

/// "x64, Processor Level: 6, Processors:8, Model: 158 Stepping: 10". What the system does not tell is 0.
std::wstring DescribeProcessor();

} // namespace err
