#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <source_location>

namespace plm {

/// The root of the failures of the handheld vendor's desktop software.
GLO_EXCEPTION(Exception_t, glo::CommunicationsError_t);

/// A call of the desktop's libraries failed. The message is "Error code: " and the code.
class Error_t : public Exception_t {
public:
    explicit Error_t(std::int32_t code, std::source_location where = std::source_location::current());

    std::int32_t GetCode() const { return code_; }

private:
    std::int32_t code_;
};

/// The desktop software, or the path of its HotSync program, is missing.
GLO_EXCEPTION(PalmMissing_t, Exception_t);
GLO_EXCEPTION(UserDataMissing_t, Exception_t);
GLO_EXCEPTION(InstaideMissing_t, Exception_t);

/// The condition manager has no conduit of that creator id.
class ConError_t : public glo::Exception_t {
public:
    explicit ConError_t(std::int32_t code, std::source_location where = std::source_location::current())
        : glo::Exception_t(where), code_(code)
    {
    }

    std::int32_t GetCode() const { return code_; }

private:
    std::int32_t code_;
};

} // namespace plm
