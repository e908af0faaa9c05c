#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mpl {

/// Every failure of opening or reading a map product, a maps database or a map.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// A map product, image or map that cannot be found or opened. The message names it.
GLO_EXCEPTION(MapException_t, Exception_t);

/// A status other than 0 from the map engine, carried as an error. The sub-id is the status in decimal.
class MdbException_t : public Exception_t {
public:
    MdbException_t(std::uint32_t status, std::wstring_view message = {},
                   std::source_location where = std::source_location::current());

    std::uint32_t GetStatus() const { return status_; }

private:
    std::uint32_t status_;
};

} // namespace mpl
