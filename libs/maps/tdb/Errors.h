#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>

// The failures of the map products. The scans catch `BadProductInstallation_t` around each product, family or
// folder and go on with the next one; everything else reaches the caller.

namespace tdb {

/// The root of the module's failures.
class Exception_t : public glo::Exception_t {
public:
    explicit Exception_t(std::wstring_view message = {}, std::source_location where = std::source_location::current())
        : glo::Exception_t(message, where)
    {
    }
};

/// The directory would hold no product at all.
class NoProductsInstalled_t : public Exception_t {
public:
    explicit NoProductsInstalled_t(std::source_location where = std::source_location::current())
        : Exception_t({}, where)
    {
    }
};

/// A product, family or product folder that cannot be used. The subject names it: a name or a path.
class BadProductInstallation_t : public Exception_t {
public:
    BadProductInstallation_t(std::wstring_view subject, std::wstring_view message = {},
                             std::source_location where = std::source_location::current())
        : Exception_t(message, where), subject_(subject)
    {
    }

    const std::wstring& GetSubject() const { return subject_; }

private:
    std::wstring subject_;
};

/// No product or family with this id. The message is "Product 123 not found.\n".
class ProductNotFound_t : public glo::Exception_t {
public:
    explicit ProductNotFound_t(std::uint32_t id, std::source_location where = std::source_location::current());
};

} // namespace tdb
