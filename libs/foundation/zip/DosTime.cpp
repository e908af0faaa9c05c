/*
 * Converts between calendar time and the packed 32-bit MS-DOS form, and reads and sets file times
 * in it. One set of field descriptions serves both packing and unpacking, so the two directions
 * cannot disagree on the layout.
 */
#include "zip/DosTime.h"

#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "zip/Exception.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace zip {
namespace {

/// 1980, as `std::tm` counts years.
constexpr int FirstYear = 80;

// A run of bits within the packed number. Pack does not mask, so a value must fit its width or it
// spills into the field above.
struct Field_t {
    int shift;
    int bits;

    std::uint32_t Pack(int value) const { return static_cast<std::uint32_t>(value) << shift; }
    int Unpack(std::uint32_t packed) const { return static_cast<int>((packed >> shift) & ((1u << bits) - 1)); }
};

// 2024-03-15 13:45:30 packs as year 44, month 3, day 15, hour 13, minute 45 and 15 double seconds:
// 0x586F6DAF.
constexpr Field_t Year{25, 7};
constexpr Field_t Month{21, 4};
constexpr Field_t Day{16, 5};
constexpr Field_t Hour{11, 5};
constexpr Field_t Minute{5, 6};
constexpr Field_t DoubleSecond{0, 5};

} // namespace

std::uint32_t ToDosDateTime(const std::tm& localTime)
{
    // Month and day count from 1, so the start of 1980 is 0x00210000 and not 0.
    if (localTime.tm_year < FirstYear)
        return Month.Pack(1) | Day.Pack(1);
    // Halving drops an odd second: 31 is stored as 15 and comes back as 30.
    return Year.Pack(localTime.tm_year - FirstYear) | Month.Pack(localTime.tm_mon + 1) | Day.Pack(localTime.tm_mday) |
           Hour.Pack(localTime.tm_hour) | Minute.Pack(localTime.tm_min) | DoubleSecond.Pack(localTime.tm_sec / 2);
}

FileTimeInfo_t GetFileTimeInfo(std::wstring_view path)
{
    const win::FoundFile_t found{path};
    if (!found.IsFound())
        throw InvalidFileException_t{std::wstring{path}};
    // Both results come from one reading of the time, so they describe the same moment.
    const std::tm local = found.GetLastWriteTime().ToLocalTm();
    return {local, ToDosDateTime(local)};
}

std::time_t FromDosDateTime(std::uint32_t dosDateTime)
{
    std::tm local{};
    local.tm_year = Year.Unpack(dosDateTime) + FirstYear;
    local.tm_mon = Month.Unpack(dosDateTime) - 1;
    local.tm_mday = Day.Unpack(dosDateTime);
    local.tm_hour = Hour.Unpack(dosDateTime);
    local.tm_min = Minute.Unpack(dosDateTime);
    local.tm_sec = DoubleSecond.Unpack(dosDateTime) * 2;
    // Lets mktime work out whether summer time applied; the 0 left by the initialiser would
    // declare standard time. mktime also carries fields that are out of range: a packed 0 has
    // month 0 and day 0 and becomes 30 November 1979.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Only the time of the last write is set: the kernel sets a file's birth time itself and lets nobody change it, so
// the creation time cannot carry the entry's time too.
void SetFileTimesFromDos(std::wstring_view path, std::uint32_t dosDateTime)
{
    // The first element is the access time, which UTIME_OMIT leaves as it is; the second is the
    // write time.
    const timespec accessAndWrite[] = {{0, UTIME_OMIT}, {FromDosDateTime(dosDateTime), 0}};
    ::utimensat(AT_FDCWD, win::ToSystemPath(path).c_str(), accessAndWrite, AT_SYMLINK_NOFOLLOW);
}

} // namespace zip
