#pragma once

#include "glo/NonCopyable.h"
#include "glo/SmartPtr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

/// A file in the program's temporary folder that is deleted with this object. Any thread may make one.
class SmartTempFile_t : public glo::RefCounter_t, glo::NonCopyable_t {
public:
    /// With the number 0, creates an empty file of a new name. With another, only forms the name.
    /// Throws `Error_t`.
    explicit SmartTempFile_t(std::wstring_view prefix = L"tmp", std::uint32_t unique = 0);
    ~SmartTempFile_t() override;

    const std::wstring& GetPath() const { return path_; }
    static std::wstring GetFolder();

private:
    std::wstring path_;
};

using SmartTempFiles_t = std::vector<glo::SmartPtr_t<SmartTempFile_t>>;

/// Makes a temporary file that lives as long as the list holds it, and returns its path.
std::wstring AddSmartTempFile(SmartTempFiles_t& files, std::wstring_view prefix, std::uint32_t unique = 0);

} // namespace win
