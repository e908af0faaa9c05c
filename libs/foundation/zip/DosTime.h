#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

/// Archives hold local times in the MS-DOS form: the date in the high half and the time, to two seconds, in the low.
namespace zip {

/// Earlier times become the start of 1980.
std::uint32_t ToDosDateTime(const std::tm& localTime);

/// When a file was last written, as local time and in the MS-DOS form.
struct FileTimeInfo_t {
    std::tm localTime;
    std::uint32_t dosDateTime;
};

/// Throws `InvalidFileException_t` when there is no such file.
FileTimeInfo_t GetFileTimeInfo(std::wstring_view path);

/// The local time that the form stands for.
std::time_t FromDosDateTime(std::uint32_t dosDateTime);

/// Sets the time of the last write of a file or folder. Failures are ignored. The time of its making stays: the
/// system keeps none that can be set.
void SetFileTimesFromDos(std::wstring_view path, std::uint32_t dosDateTime);

} // namespace zip
