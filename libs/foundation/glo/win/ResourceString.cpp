#include "glo/win/ResourceString.h"

#include "glo/Text.h"
#include "glo/win/ResourceModule.h"

namespace win {

// Every text is built into the program in English, and a language file only overrides; so a text that the file
// lacks shows in English rather than failing its caller.
ResourceString_t::ResourceString_t(const String_t& string)
    : text_(FindTranslation(string.id).GetOr(std::wstring{string.english}))
{
}

std::wstring ResourceString_t::Format(std::wstring_view argument, std::source_location where) const
{
    return glo::ReplacePlaceholders(text_, {&argument, 1}, where);
}

std::wstring ResourceString_t::Format(std::initializer_list<std::wstring_view> arguments,
                                      std::source_location where) const
{
    return glo::ReplacePlaceholders(text_, arguments, where);
}

std::wstring ResourceString_t::Format(const std::vector<std::wstring>& arguments, std::source_location where) const
{
    return glo::ReplacePlaceholders(text_, std::vector<std::wstring_view>(arguments.begin(), arguments.end()), where);
}

} // namespace win
