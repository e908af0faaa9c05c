/*
 * Maps locale ids and Qt locales to rows of one constant table, and ids back to Qt locales. Every
 * lookup takes the first row that matches, so the order of rows with the same language decides
 * which one stands for a territory that the table lacks. The pointers handed out point into the
 * table: they stay valid for the whole run, and comparing two of them compares languages.
 */
#include "glo/impl/Languages.h"

#include <algorithm>

namespace glo::impl {
namespace {

constexpr Language_t Languages[] = {
    {1033, QLocale::English, QLocale::UnitedStates, L"EN", L"ENU", 1252},
    {1036, QLocale::French, QLocale::France, L"FR", L"FRA", 1252},
    {1031, QLocale::German, QLocale::Germany, L"DE", L"DEU", 1252},
    {1034, QLocale::Spanish, QLocale::Spain, L"SP", L"ESP", 1252}, // Not "ES": stored files have "SP".
    // Spanish of the modern sort, which a language file may name. It follows 1034 so that a Spanish locale still
    // stands for 1034, the traditional sort, as it always has.
    {3082, QLocale::Spanish, QLocale::Spain, L"SP", L"ESN", 1252},
    {1040, QLocale::Italian, QLocale::Italy, L"IT", L"ITA", 1252},
    {2052, QLocale::Chinese, QLocale::China, L"ZH", L"CHS", 936},
    {1028, QLocale::Chinese, QLocale::Taiwan, L"ZH", L"CHT", 950},
    {1041, QLocale::Japanese, QLocale::Japan, L"JA", L"JPN", 932},
    {1042, QLocale::Korean, QLocale::SouthKorea, L"KO", L"KOR", 949},
    {1030, QLocale::Danish, QLocale::Denmark, L"DA", L"DAN", 1252},
    {1043, QLocale::Dutch, QLocale::Netherlands, L"NL", L"NLD", 1252},
    {1035, QLocale::Finnish, QLocale::Finland, L"FI", L"FIN", 1252},
    {1044, QLocale::NorwegianBokmal, QLocale::Norway, L"NO", L"NOR", 1252},
    {1053, QLocale::Swedish, QLocale::Sweden, L"SV", L"SVE", 1252},
    {2070, QLocale::Portuguese, QLocale::Portugal, L"PT", L"PTG", 1252},
    {1046, QLocale::Portuguese, QLocale::Brazil, L"PT", L"PTB", 1252},
    {1029, QLocale::Czech, QLocale::Czechia, L"CS", L"CSY", 1250},
    {1038, QLocale::Hungarian, QLocale::Hungary, L"HU", L"HUN", 1250},
    {1050, QLocale::Croatian, QLocale::Croatia, L"HR", L"HRV", 1250},
    {1049, QLocale::Russian, QLocale::Russia, L"RU", L"RUS", 1251},
    {1051, QLocale::Slovak, QLocale::Slovakia, L"SK", L"SKY", 1250},
    {1060, QLocale::Slovenian, QLocale::Slovenia, L"SL", L"SLV", 1250},
    {1055, QLocale::Turkish, QLocale::Turkey, L"TR", L"TRK", 1254},
};

// The end iterator becomes null here, so callers test the pointer alone.
const Language_t* FindIf(const auto& matches)
{
    const auto* const found = std::ranges::find_if(Languages, matches);
    return found == std::end(Languages) ? nullptr : found;
}

} // namespace

const Language_t* FindLanguage(LocaleId_t id)
{
    return FindIf([&](const Language_t& row) { return row.id == id; });
}

const Language_t* FindLanguage(const QLocale& locale)
{
    const auto speaks = [&](const Language_t& row) { return row.language == locale.language(); };
    const auto* exact =
        FindIf([&](const Language_t& row) { return speaks(row) && row.territory == locale.territory(); });
    // Portuguese of Angola has no exact row and gets 2070, the first Portuguese one; Brazil
    // matches 1046 exactly.
    return exact ? exact : FindIf(speaks);
}

QLocale ToQLocale(LocaleId_t id)
{
    const QLocale user;
    const Language_t* const row = id == UserLocale ? nullptr : FindLanguage(id);
    // When the id stands for the user's own row, the user's locale wins over the row's territory:
    // for a user with British English, 1033 gives British formats and not those of the United
    // States. The null test comes first, or an unknown id and an unknown user language would only
    // agree by chance of both being null.
    return !row || row == FindLanguage(user) ? user : QLocale{row->language, row->territory};
}

} // namespace glo::impl
