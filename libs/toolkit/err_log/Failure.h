#pragma once

#include "glo/Exception.h"
#include "glo/Optional.h"

#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

namespace err {

/// The plain facts of something that went wrong.
struct Failure_t {
    Failure_t() = default;

    /// At the place where it was thrown, and with its dump.
    explicit Failure_t(const glo::Exception_t& exception);

    /// At the place where it was caught.
    explicit Failure_t(const std::exception& exception, std::source_location where = std::source_location::current());
    explicit Failure_t(std::wstring text, std::source_location where = std::source_location::current());

    /// The same facts at another place.
    Failure_t At(std::source_location where) const;

    std::string sourcePath;
    std::uint16_t line = 0;
    std::wstring message;
    std::string subId;
    std::wstring miniDumpPath; ///< Empty without a dump.
    glo::Optional_t<std::uint32_t> programAddress;
    std::vector<std::uint32_t> returnAddresses; ///< Innermost first.
};

/// The file's name and extension in capitals, as reports give a source file.
std::wstring MakeSourceFileName(std::string_view sourcePath);

} // namespace err
