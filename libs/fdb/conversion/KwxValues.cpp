/*
 * Converts single values between model types and KWX elements, mostly one plain function for each
 * direction. The functions share no state and test for a missing value before they touch it, so
 * callers can pass optional elements straight through.
 */
#include "fdb/conversion/KwxValues.h"

#include "kwx/ko2/Activities.h"

namespace fdb {

std::wstring ReadNotesText(const std::wstring& text)
{
    std::wstring notes;
    notes.reserve(text.size());
    for (const wchar_t character : text) {
        // Looks at the last character written, not read, so a pair already there is left alone:
        // "a\r\nb" stays as it is and "a\nb" becomes "a\r\nb". In "\n\n" the first stays bare and
        // the second gets its carriage return.
        if (character == L'\n' && !notes.empty() && notes.back() != L'\r')
            notes += L'\r';
        notes += character;
    }
    return notes;
}

std::wstring ReadOptionalNotes(const glo::Optional_t<std::wstring>& element)
{
    return element ? ReadNotesText(*element) : std::wstring{};
}

glo::Optional_t<std::wstring> ToKwxNotes(const std::wstring& notes)
{
    if (notes.empty())
        return {};
    return notes;
}

glo::Optional_t<geo::Position_t> ToOptionalPosition(const glo::Optional_t<ko2::Position_t>& element)
{
    if (!element)
        return {};
    return geo::Position_t::FromDegrees(element->latitudeDegrees, element->longitudeDegrees);
}

glo::Optional_t<ko2::Position_t> ToKwxPosition(const glo::Optional_t<geo::Position_t>& position)
{
    if (!position)
        return {};
    return ko2::Position_t{ko2::DegreesLatitude_t{position->GetLatitudeDegrees()},
                           ko2::DegreesLongitude_t{position->GetLongitudeDegrees()}};
}

glo::Optional_t<std::uint8_t> ToOptionalByte(const glo::Optional_t<ko2::HeartRateInBeatsPerMinute_t>& element)
{
    if (!element)
        return {};
    return element->value.Get();
}

ftx::Cadence_t ToCadence(const glo::Optional_t<ko2::CadenceValue_t>& element)
{
    return element ? ftx::Cadence_t{element->Get()} : ftx::Cadence_t{};
}

glo::Optional_t<ko2::CadenceValue_t> ToKwxCadence(ftx::Cadence_t cadence)
{
    if (!cadence.HasValue())
        return {};
    return ko2::CadenceValue_t{cadence.GetValue()};
}

glo::Optional_t<float> ToOptionalFloat(const glo::Optional_t<double>& value)
{
    if (!value)
        return {};
    return static_cast<float>(*value);
}

// Each float has an exact double, so a value sent through here and back through ToOptionalFloat
// returns unchanged; the other way round can lose digits.
glo::Optional_t<double> ToOptionalDouble(const glo::Optional_t<float>& value)
{
    if (!value)
        return {};
    return static_cast<double>(*value);
}

} // namespace fdb
