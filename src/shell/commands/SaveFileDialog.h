#pragma once

#include "glo/win/RegValue.h"

#include <cstdint>
#include <map>
#include <string>

namespace ko {

/// The file types of a save dialog, by index from 1: each is a description, "|", a pattern and "|".
class FileExtensionFilters_t : public std::map<std::uint16_t, std::wstring> {
public:
    using std::map<std::uint16_t, std::wstring>::map;

    /// The extension of the type: ".gpx" for "GPX Files (*.gpx)|*.gpx|". Empty without such an entry.
    std::wstring GetExtension(std::uint16_t index) const;
    /// The type whose extension, in any case, the path ends in, when it is not that of the chosen type; else the
    /// chosen type.
    std::uint16_t FindType(const std::wstring& path, std::uint16_t chosen) const;
};

/// Where to save, and as which of the types. Empty when the user cancelled.
struct SaveChoice_t {
    std::wstring path;
    std::uint16_t type = 0;
};

/// All filter texts, joined in index order.
std::wstring MakeFilterText(const FileExtensionFilters_t& filters);

/// Asks where to save. A name typed with the extension of one of the types is saved as that type, whichever was
/// chosen in the list, so that no file is named for a type that it does not hold. The chosen type's extension goes on a
/// name that was typed without one (but not on one that ends with "."), and a path that exists only once it has the
/// extension is confirmed again. The type is remembered in `filterIndex`, when one is given.
SaveChoice_t ShowSaveFileDialog(const std::wstring& defaultName, const FileExtensionFilters_t& filters,
                                win::RegValue_t<std::int16_t>* filterIndex);

} // namespace ko
