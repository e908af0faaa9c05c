#pragma once

#include <stdexcept>

namespace glo::testing {

/// The exception of that type which `action` throws. Anything else, or nothing, fails the test.
template <class Exception>
Exception Thrown(const auto& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception;
    }
    throw std::logic_error{"Nothing was thrown"};
}

} // namespace glo::testing
