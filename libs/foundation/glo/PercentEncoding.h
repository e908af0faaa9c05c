#pragma once

#include <string>
#include <string_view>

namespace glo {

/// Writes every byte but ASCII letters, digits and those of `kept` as "%" and two lower-case hexadecimal digits.
std::string PercentEncode(std::string_view bytes, std::string_view kept = {});

/// A "%" that two hexadecimal digits do not follow stays as it is.
std::string PercentDecode(std::string_view text);

} // namespace glo
