#pragma once

// The tests of one data type of a description that the capabilities are made of. Directions are those of
// zdx/DeviceFile.h.

#include "devicexml/Shapes.h"
#include "glo/NoCase.h"
#include "zdx/Direction.h"
#include "zdx/Names.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zdx {

/// Whether a transfer direction word allows the direction. Names and words of a description match without regard
/// to case, the same in every language.
bool MatchesDirection(const std::wstring& word, Direction_t direction);

template <class Tag>
bool HasFileInDirection(const devicexml::DataType_t<Tag>& dataType, Direction_t direction)
{
    return std::ranges::any_of(dataType.files,
                               [&](const auto& file) { return MatchesDirection(file.transferDirection, direction); });
}

template <class Tag>
bool HasFileInputToUnit(const devicexml::DataType_t<Tag>& dataType)
{
    return HasFileInDirection(dataType, ToUnit);
}

template <class Tag>
bool HasFileOutputFromUnit(const devicexml::DataType_t<Tag>& dataType)
{
    return HasFileInDirection(dataType, FromUnit);
}

/// A file of the direction that has no identifier, or one of the list (compared exactly).
template <class Tag>
bool HasKnownFileInDirection(const std::vector<std::wstring>& identifiers, const devicexml::DataType_t<Tag>& dataType,
                             Direction_t direction)
{
    return std::ranges::any_of(dataType.files, [&](const auto& file) {
        const auto& identifier = file.specification.identifier;
        return MatchesDirection(file.transferDirection, direction) &&
               (!identifier || std::ranges::find(identifiers, *identifier) != identifiers.end());
    });
}

template <class Tag>
bool HasKnownFileInputToUnit(const std::vector<std::wstring>& identifiers, const devicexml::DataType_t<Tag>& dataType)
{
    return HasKnownFileInDirection(identifiers, dataType, ToUnit);
}

template <class Tag>
bool HasKnownFileOutputFromUnit(const std::vector<std::wstring>& identifiers,
                                const devicexml::DataType_t<Tag>& dataType)
{
    return HasKnownFileInDirection(identifiers, dataType, FromUnit);
}

/// A file of the direction whose identifier (empty when it has none) is the given one, without regard to case.
template <class Tag>
bool HasFileWithIdentifier(const devicexml::DataType_t<Tag>& dataType, Direction_t direction,
                           const std::wstring& identifier)
{
    return std::ranges::any_of(dataType.files, [&](const auto& file) {
        return MatchesDirection(file.transferDirection, direction) &&
               glo::EqualsIgnoringCase(file.specification.identifier.GetOr(std::wstring{}), identifier);
    });
}

/// The music numbers of a data type's files that come from the unit: 28 and 29 for "MP3", 30 and 31 for "WMA".
template <class Tag>
void AddFileCapabilities(const devicexml::DataType_t<Tag>& dataType, std::set<int>& capabilities)
{
    constexpr int Mp3 = 28;
    constexpr int Wma = 30;
    for (const auto& file : dataType.files) {
        const auto& identifier = file.specification.identifier;
        if (!identifier || !MatchesDirection(file.transferDirection, FromUnit))
            continue;
        if (glo::EqualsIgnoringCase(*identifier, names::Mp3))
            capabilities.insert({Mp3, Mp3 + 1});
        if (glo::EqualsIgnoringCase(*identifier, names::Wma))
            capabilities.insert({Wma, Wma + 1});
    }
}

} // namespace zdx
