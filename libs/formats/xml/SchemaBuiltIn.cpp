#include "xml/SchemaBuiltIn.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "xml/Platform.h"
#include "xml/impl/Xerces.h"

#include <xercesc/util/regx/RegularExpression.hpp>

namespace xml {

bool MatchesPattern(std::wstring_view value, std::wstring_view pattern)
{
    EnsurePlatform();
    return Guarded([&] {
        const xercesc::RegularExpression expression{glo::ToUtf16(pattern).c_str(), u"X"};
        return expression.matches(glo::ToUtf16(value).c_str());
    });
}

std::size_t SchemaLength(std::wstring_view text)
{
    return glo::ToUtf16(text).size();
}

std::wstring CutToLength(std::wstring_view text, std::size_t length)
{
    text = text.substr(0, length);
    while (SchemaLength(text) > length)
        text.remove_suffix(1);
    return std::wstring{text};
}

// The refusal carries a sentence rather than no text: where nothing on the way catches it, its text is what the
// fault report and the log give, and an empty one would say nothing of what went wrong.
void CheckFacets(bool hold)
{
    if (!hold)
        throw glo::OutOfRange_t{L"A value breaks a range, length, pattern or list of its type"};
}

} // namespace xml
