/*
 * Builds, extends and describes the names and keys of the store, and reads them from its stream.
 * Each place that sets a shown name sets its folded copy in the same step, because comparisons see
 * just the folded one. The reads work on local values and store them after checking the stream, so
 * a failed read leaves the key as it was. Keys with a further field read the name first, through
 * `KeyName_t::Read`, and then that field.
 */
#include "zgb/Keys.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <algorithm>

namespace zgb {
namespace {

std::wstring TrimSpaces(const std::wstring& text)
{
    const auto isSpace = [](wchar_t character) { return glo::IsSpace(character); };
    // The end is found first and bounds the search for the beginning. For a text of blanks alone
    // the backward search runs out at the start, so both iterators meet there and the result is
    // empty.
    const auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    const auto begin = std::find_if_not(text.begin(), end, isSpace);
    return {begin, end};
}

/// The user's language is looked up at each fold rather than once and kept: it is the locale the process started
/// with, which the program never changes afterwards, so every fold of a run gives what a kept one would.
std::wstring Fold(std::wstring_view text)
{
    return text.empty() ? std::wstring{} : glo::ToUpper(text, glo::UserLocale);
}

/// Digits are their own upper case in every language.
bool IsDecimal(std::wstring_view text)
{
    // True for an empty text as well; `Joined` then appends nothing.
    return std::ranges::all_of(text, [](wchar_t character) { return character >= L'0' && character <= L'9'; });
}

template <class Key>
void ReadName(Key& key, ReadContext_t& context)
{
    // The name is read into a copy, so the key is touched only after the stream has proved good.
    KeyName_t name = key.GetName();
    name.Read(context);
    if (context.IsGood())
        key.SetName(name);
}

} // namespace

// `text_` is declared before `folded_` and so is initialised first; the fold depends on that
// order, as it takes the trimmed text.
KeyName_t::KeyName_t(const std::wstring& text) : text_(TrimSpaces(text)), folded_(Fold(text_)) {}

KeyName_t& KeyName_t::operator=(const std::wstring& text)
{
    text_ = text;
    folded_ = Fold(text_);
    return *this;
}

KeyName_t KeyName_t::Joined(std::wstring_view suffix) const
{
    // Case maps one character to one, by itself, so the folded suffix continues the folded name.
    KeyName_t joined;
    joined.text_.reserve(text_.size() + suffix.size());
    joined.text_.append(text_).append(suffix);
    joined.folded_.reserve(folded_.size() + suffix.size());
    joined.folded_.append(folded_);
    // A numeric suffix skips the locale's case conversion: "Name" joined with "130" folds to
    // "NAME130" by copying the digits.
    if (IsDecimal(suffix))
        joined.folded_.append(suffix);
    else
        joined.folded_.append(Fold(suffix));
    return joined;
}

void KeyName_t::Read(ReadContext_t& context)
{
    if (!context.IsGood())
        return;
    const std::wstring text = ReadKeyNameText(context);
    // Going through the constructor trims the stored text, which plain assignment from a string
    // would not do.
    if (context.IsGood())
        *this = KeyName_t{text};
}

WaypointId_t::WaypointId_t(const WaypointId100to143_t& old)
    : NamedKey_t(old.name), type_(static_cast<WaypointType_t::Type_t>(old.waypointClass))
{
}

std::wstring WaypointId_t::Describe() const
{
    return L"Waypoint: " + GetName().GetText();
}

void WaypointId_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() >= 144);
    if (!context.IsGood())
        return;
    KeyName_t name;
    name.Read(context);
    const auto type = context.GetStream().Get<std::uint32_t>();
    if (!context.IsGood())
        return;
    // Type 14 still passes and 15 fails the stream, before either the name or the type has
    // changed.
    if (type > WaypointType_t::Last) {
        context.Fail();
        return;
    }
    SetName(name);
    type_ = type;
}

std::wstring RouteId_t::Describe() const
{
    return L"Route: " + GetName().GetText();
}

void RouteId_t::Read(ReadContext_t& context)
{
    if (!context.IsGood())
        return;
    KeyName_t name;
    name.Read(context);
    const bool automatic = context.GetStream().Get<bool>();
    if (!context.IsGood())
        return;
    // Name and flag change together, once both have been read.
    SetName(name);
    automatic_ = automatic;
}

std::wstring TrackId_t::Describe() const
{
    return L"Track: " + GetName().GetText();
}

void TrackId_t::Read(ReadContext_t& context)
{
    ReadName(*this, context);
}

std::wstring KmlOverlayDataId_t::Describe() const
{
    return L"KML overlay: " + GetName().GetText();
}

void KmlOverlayDataId_t::Read(ReadContext_t& context)
{
    ReadName(*this, context);
}

std::wstring ZjxOverlayDataId_t::Describe() const
{
    return L"KML overlay: " + GetName().GetText();
}

void ZjxOverlayDataId_t::Read(ReadContext_t& context)
{
    ReadName(*this, context);
}

std::wstring OldOverlayDataId_t::Describe() const
{
    return L"KML overlay: " + GetName().GetText();
}

void OldOverlayDataId_t::Read(ReadContext_t& context)
{
    ReadName(*this, context);
}

std::wstring KmlGroundOverlayId_t::Describe() const
{
    return L"KML ground overlay: " + glo::ToWide(id, glo::AsciiCodePage);
}

void KmlGroundOverlayId_t::Read(ReadContext_t& context)
{
    if (!context.IsGood())
        return;
    std::string text = ReadNarrowText(context);
    if (context.IsGood())
        id = std::move(text);
}

void RouteListEntry_t::Read(ReadContext_t& context)
{
    if (!context.IsGood())
        return;
    // The nested key is read apart, so a failure at the flag after a good key does not leave the
    // entry with a new route and its old flag.
    RouteId_t key;
    key.Read(context);
    const bool saved = context.GetStream().Get<bool>();
    if (!context.IsGood())
        return;
    route = key;
    alsoSaved = saved;
}

} // namespace zgb
