#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace iog {

/// An item cannot be converted because its data is unusable. Kind 0 is a waypoint's position, 2 a track point's.
/// The text names the item for the user; the message says what was wrong with it.
class InvalidUserData_t : public glo::Exception_t {
public:
    explicit InvalidUserData_t(int kind, std::string text = {},
                               std::source_location where = std::source_location::current())
        : glo::Exception_t(where), kind_(kind), text_(std::move(text))
    {
    }
    InvalidUserData_t(int kind, std::string text, std::wstring_view message,
                      std::source_location where = std::source_location::current())
        : glo::Exception_t(message, where), kind_(kind), text_(std::move(text))
    {
    }

    /// "The unit's <item> has the latitude <n> semicircles, beyond the poles".
    static std::wstring DescribeLatitude(std::wstring_view item, std::int32_t latitude)
    {
        return L"The unit's " + std::wstring{item} + L" has the latitude " + std::to_wstring(latitude) +
               L" semicircles, beyond the poles";
    }

    int GetKind() const { return kind_; }
    const std::string& GetText() const { return text_; }

private:
    int kind_;
    std::string text_;
};

/// The unit sent a waypoint that it keeps locked.
GLO_EXCEPTION(WaypointLocked_t, glo::Exception_t);

/// A list holds more than a unit takes in one transfer. Carries the message that says so.
class SendLimitExceeded_t : public glo::Exception_t {
public:
    explicit SendLimitExceeded_t(std::wstring text, std::source_location where = std::source_location::current())
        : glo::Exception_t(where), text_(std::move(text))
    {
    }

    const std::wstring& GetText() const { return text_; }

private:
    std::wstring text_;
};

} // namespace iog
