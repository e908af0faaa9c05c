/*
 * Passes map labels on to the shared `glo` casing routine.
 */
#include "mpl/LabelCase.h"

#include "glo/LabelCase.h"

namespace mpl {

void FormatLabelCase(std::wstring& text, glo::LocaleId_t locale)
{
    glo::FormatLabelCase(text, locale);
}

} // namespace mpl
