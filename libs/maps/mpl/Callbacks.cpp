/*
 * Answers the map engine's questions about text: which language and locale apply, how a label is
 * capitalized and what a shield code or feature type is called. Language questions reduce a
 * Windows id to its primary and sub-language and look these up in constant tables. Label and name
 * work runs in wide characters and is narrowed at the end, to the caller's code page for a
 * rewritten label and to the user's ANSI code page for generated text. The one piece of changeable
 * state is the atomic `typeNames`; everything else is constant or local to a call.
 */
#include "mpl/Callbacks.h"

#include "glo/Char.h"
#include "glo/Exception.h"
#include "glo/win/CodePage.h"
#include "glo/win/Locale.h"
#include "glo/win/ResourceModule.h"
#include "mpl/Strings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <cwctype>
#include <span>

namespace mpl {

namespace {

// Our map language codes, by Windows primary language; Chinese and Portuguese also by sub-language.
struct Language_t {
    // The low ten bits of a Windows language id.
    std::uint16_t primary;
    std::uint8_t code;
};

// Codes 7, 8, 20 and 21 are absent because Portuguese and Chinese need the sub-language as well;
// `MapLanguageOf` settles those two before it searches here.
constexpr std::array<Language_t, 22> Languages = {
    {{0x09, 1},  {0x0C, 2},  {0x07, 3},  {0x10, 4},  {0x0A, 5},  {0x13, 6},  {0x1D, 9},  {0x06, 10},
     {0x14, 11}, {0x0B, 12}, {0x15, 13}, {0x05, 14}, {0x0E, 15}, {0x08, 16}, {0x1F, 17}, {0x19, 18},
     {0x11, 19}, {0x12, 22}, {0x1B, 23}, {0x24, 24}, {0x1A, 25}, {0x22, 26}}};

constexpr std::uint8_t PortugalCode = 7;
constexpr std::uint8_t BrazilCode = 8;
constexpr std::uint8_t SimplifiedChineseCode = 20;
constexpr std::uint8_t TraditionalChineseCode = 21;

// Null until a source is set; type names then come from the built-in table alone.
std::atomic<TypeNameSource_t> typeNames{nullptr};

// Built-in names of the most common feature types.
struct TypeName_t {
    // Part of the key, since a type number means something else in each class: 0x14 is a railroad
    // as a line but a park as an area.
    std::uint32_t featureClass;
    std::uint32_t type;
    const wchar_t* name;
};

constexpr TypeName_t TypeNames[] = {
    {LineClass, 0x01, L"Major Highway"},
    {LineClass, 0x02, L"Principal Highway"},
    {LineClass, 0x03, L"Other Highway"},
    {LineClass, 0x04, L"Arterial Road"},
    {LineClass, 0x05, L"Collector Road"},
    {LineClass, 0x06, L"Residential Street"},
    {LineClass, 0x07, L"Alley"},
    {LineClass, 0x08, L"Ramp"},
    {LineClass, 0x09, L"Ramp"},
    {LineClass, 0x0A, L"Unpaved Road"},
    {LineClass, 0x0B, L"Highway Connector"},
    {LineClass, 0x0C, L"Roundabout"},
    {LineClass, 0x14, L"Railroad"},
    {LineClass, 0x15, L"Shoreline"},
    {LineClass, 0x16, L"Trail"},
    {LineClass, 0x18, L"Stream"},
    {LineClass, 0x1C, L"Boundary"},
    {LineClass, 0x1F, L"River"},
    {LineClass, 0x20, L"Contour"},
    {LineClass, 0x21, L"Contour"},
    {LineClass, 0x22, L"Contour"},
    {LineClass, 0x23, L"Depth Contour"},
    {LineClass, 0x24, L"Depth Contour"},
    {LineClass, 0x25, L"Depth Contour"},
    {LineClass, 0x26, L"Intermittent Stream"},
    {LineClass, 0x29, L"Power Line"},
    {AreaClass, 0x01, L"City"},
    {AreaClass, 0x02, L"City"},
    {AreaClass, 0x03, L"Town"},
    {AreaClass, 0x05, L"Parking"},
    {AreaClass, 0x07, L"Airport"},
    {AreaClass, 0x08, L"Shopping Area"},
    {AreaClass, 0x0A, L"University"},
    {AreaClass, 0x0B, L"Hospital"},
    {AreaClass, 0x13, L"Building"},
    {AreaClass, 0x14, L"Park"},
    {AreaClass, 0x17, L"City Park"},
    {AreaClass, 0x18, L"Golf Course"},
    {AreaClass, 0x1A, L"Cemetery"},
    {AreaClass, 0x28, L"Sea"},
    {AreaClass, 0x3C, L"Lake"},
    {AreaClass, 0x3D, L"Lake"},
    {AreaClass, 0x3E, L"Lake"},
    {AreaClass, 0x3F, L"Lake"},
    {AreaClass, 0x40, L"Lake"},
    {AreaClass, 0x41, L"Lake"},
    {AreaClass, 0x46, L"River"},
    {AreaClass, 0x4E, L"Orchard"},
    {AreaClass, 0x4F, L"Scrub"},
    {AreaClass, 0x50, L"Woods"},
    {AreaClass, 0x51, L"Wetland"},
    {AreaClass, 0x53, L"Sand"},
    {PointClass, 0x01, L"Large City"},
    {PointClass, 0x02, L"Large City"},
    {PointClass, 0x03, L"Large City"},
    {PointClass, 0x04, L"Large City"},
    {PointClass, 0x05, L"Large City"},
    {PointClass, 0x06, L"Medium City"},
    {PointClass, 0x07, L"Medium City"},
    {PointClass, 0x08, L"Medium City"},
    {PointClass, 0x09, L"Medium City"},
    {PointClass, 0x0A, L"Small City"},
    {PointClass, 0x0B, L"Small City"},
    {PointClass, 0x0C, L"Small Town"},
    {PointClass, 0x0D, L"Small Town"},
    {PointClass, 0x28, L"Label"},
    {PointClass, 0x2A, L"Dining"},
    {PointClass, 0x2B, L"Lodging"},
    {PointClass, 0x2C, L"Attraction"},
    {PointClass, 0x2D, L"Entertainment"},
    {PointClass, 0x2E, L"Shopping"},
    {PointClass, 0x2F, L"Services"},
    {PointClass, 0x30, L"Emergency"},
    {PointClass, 0x59, L"Airport"},
    {PointClass, 0x62, L"Depth"},
    {PointClass, 0x63, L"Height"},
    {PointClass, 0x64, L"Man-made Feature"},
    {PointClass, 0x65, L"Water Feature"},
    {PointClass, 0x66, L"Land Feature"},
};

// Compares exactly, so the word must already be in small letters.
bool IsMinorWord(std::wstring_view word)
{
    static constexpr std::wstring_view Minor[] = {L"of", L"the", L"and", L"at",  L"on",  L"in",  L"de",
                                                  L"la", L"le",  L"du",  L"des", L"von", L"van", L"der"};
    return std::find(std::begin(Minor), std::end(Minor), word) != std::end(Minor);
}

} // namespace

// Splits the id into primary language and sub-language. 0x0816 gives 0x16 and 2, hence code 7,
// while 0x0416 has sub-language 1 and gives 8. 0x0407 gives primary 0x07, found in the table as
// code 3.
std::uint8_t MapLanguageOf(glo::LocaleId_t language)
{
    const auto primary = language & 0x3FF;
    const auto sub = language >> 10;
    if (primary == 0x16)
        return sub == 2 ? PortugalCode : BrazilCode;
    // Sub-languages 2 and 4 (0x0804 and 0x1004) are written in simplified characters; the others
    // count as traditional.
    if (primary == 0x04)
        return sub == 2 || sub == 4 ? SimplifiedChineseCode : TraditionalChineseCode;
    const auto found = std::find_if(Languages.begin(), Languages.end(),
                                    [&](const Language_t& entry) { return entry.primary == primary; });
    return found == Languages.end() ? 0 : found->code;
}

// Follows the language of the program's resources, not the user's locale.
std::uint8_t MdbGetLanguage()
{
    return MapLanguageOf(win::GetResourceLanguageId());
}

glo::LocaleId_t CodePageToLocale(glo::CodePage_t codePage)
{
    switch (codePage) {
    case 874:
        return 1054;
    case 932:
        return 1041;
    case 936:
        return 2052;
    case 949:
        return 1042;
    case 950:
        return 1028;
    case 1250:
    case 1252:
        // These two code pages serve many languages, so the user's own language is preferred when
        // it uses the same page. Its sub-language is replaced by 1: 0x0C07 becomes 0x0407.
        if (codePage == win::GetUserAnsiCodePage())
            return (win::UserDefaultLcid() & 0x3FF) | 0x400;
        return codePage == 1250 ? 1045 : 1033;
    case 1251:
        return 1049;
    case 1253:
        return 1032;
    case 1254:
        return 1055;
    default:
        return glo::UserLocale;
    }
}

// Lowers each run of letters, then raises the letters that need a capital: "BANK OF AMERICA"
// becomes "Bank of America". Null and empty text return at once.
void CapitalizeLabel(glo::CodePage_t codePage, char* text)
{
    if (!text || !*text)
        return;
    try {
        // Tries the code page before any work, so that an unusable one is found while `text` is
        // still untouched.
        glo::ToWide("", codePage);
    } catch (const glo::Assert_t&) {
        // Assertions go on to the caller; other `glo` exceptions from the trial conversion only
        // end the call.
        throw;
    } catch (const glo::Exception_t&) {
        return; // a code page that cannot be converted keeps its text as it is
    }
    // The case of the map's language, which its code page tells, not of the user's: an English map keeps its I's
    // in a Turkish locale.
    constexpr glo::CodePage_t TurkishCodePage = 1254;
    constexpr glo::LocaleId_t TurkishLanguageId = 1055;
    const glo::LocaleId_t language = codePage == TurkishCodePage ? TurkishLanguageId : glo::DefaultLanguageId;
    // Replaces one character by exactly one, so the wide text keeps its length and the indexes of
    // the loop stay valid.
    const auto upper = [language](wchar_t& character) {
        character = glo::ToUpper(std::wstring_view{&character, 1}, language).front();
    };
    auto wide = glo::ToWide(text, codePage);
    bool first = true;
    // Anything that is not a letter separates words, so "O'NEILL" is handled as "o" and "neill"
    // and becomes "O'Neill".
    for (std::size_t i = 0; i < wide.size();) {
        if (!std::iswalpha(static_cast<wint_t>(wide[i]))) {
            ++i;
            continue;
        }
        auto end = i;
        while (end < wide.size() && std::iswalpha(static_cast<wint_t>(wide[end])))
            ++end;
        // Must come before the tests below, which compare with small letters.
        glo::ToLowerInPlace(std::span{wide.data() + i, end - i}, language);
        const std::wstring_view word(wide.data() + i, end - i);
        // Taken before the first capital is written: `word` views the same characters and would
        // then begin with "Mc". The size test keeps `i + 2` inside the word.
        const bool mc = word.size() > 2 && word.starts_with(L"mc");
        // The first word is capitalized even when it is a minor one: "THE HAGUE" becomes "The
        // Hague".
        if (first || !IsMinorWord(word))
            upper(wide[i]);
        if (mc)
            upper(wide[i + 2]);
        first = false;
        i = end;
    }
    // The result goes back over the old text, and the copy is limited to the old length so that it
    // cannot reach the terminator.
    const auto narrow = glo::ToNarrow(wide, codePage);
    // The same letters in the same code page: the length does not change.
    std::memcpy(text, narrow.data(), std::min(narrow.size(), std::strlen(text)));
}

// Picks a string resource by code and loads it only at the end. The blank and the empty answer
// return early, so `text` is set whenever the last line is reached.
std::string GetShieldPrefix(std::uint32_t shieldCode, bool blankFor4To6)
{
    const win::String_t* text = nullptr;
    switch (shieldCode) {
    case 1:
        text = &strings::InterstatePrefix;
        break;
    case 2:
        text = &strings::FederalPrefix;
        break;
    case 3:
        text = &strings::HighwayPrefix;
        break;
    case 4:
    case 5:
    case 6:
        if (blankFor4To6)
            return " ";
        text = &strings::HighwayPrefix;
        break;
    case 32:
        text = &strings::ExitPrefix;
        break;
    default:
        return {};
    }
    return glo::ToNarrow(win::ResourceString_t{*text}.GetText(), win::GetUserAnsiCodePage());
}

// May be called while other threads fetch labels, as the pointer is atomic. Null returns to the
// built-in names.
void SetTypeNameSource(TypeNameSource_t source)
{
    typeNames = source;
}

glo::CodePage_t GetTypeLabel(const MDB_work_area_tag_type* workArea, std::uint32_t featureClass, std::uint32_t type,
                             std::uint32_t subtype, char* buffer, std::uint32_t size)
{
    // Keeps `size - 1` below from wrapping round at 0. The code page is returned although nothing
    // is written.
    if (!buffer || size == 0)
        return win::GetUserAnsiCodePage();
    std::wstring name;
    // Loaded once, so that the pointer tested is also the one called if another thread changes it
    // meanwhile.
    const auto source = typeNames.load();
    if (!source || !source(workArea, featureClass, type, subtype, name)) {
        // The built-in names do not depend on the subtype; only the source receives it. The search
        // is linear, so the table needs no order.
        const auto found = std::find_if(std::begin(TypeNames), std::end(TypeNames), [&](const TypeName_t& entry) {
            return entry.featureClass == featureClass && entry.type == type;
        });
        name = found != std::end(TypeNames) ? found->name : win::ResourceString_t{strings::UnknownType}.GetText();
    }
    const auto narrow = glo::ToNarrow(name, win::GetUserAnsiCodePage());
    // Leaves one byte for the terminator: with a `size` of 8, "Shoreline" is cut to the 7 bytes
    // "Shoreli" and a zero.
    const auto n = std::min<std::size_t>(narrow.size(), size - 1);
    std::memcpy(buffer, narrow.data(), n);
    buffer[n] = 0;
    return win::GetUserAnsiCodePage();
}

} // namespace mpl
