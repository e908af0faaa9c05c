#pragma once

#include <string_view>

namespace fit {

/// An aid to debugging: has the outside converter Ledgerdump write "name.csv" beside a FIT file, and waits for it.
/// What the converter prints is appended to "LedgerdumpDebug.txt" in the same folder.
/// False when "Ledgerdump.Jar" is not in the program's folder, or Java cannot be started.
bool ExportToCsv(std::wstring_view fitPath);

} // namespace fit
