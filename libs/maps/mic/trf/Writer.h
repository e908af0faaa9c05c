#pragma once

#include "glo/NonCopyable.h"
#include "glo/bin/fstream.h"
#include "mic/trf/Header.h"
#include "mic/trf/Records.h"
#include "mic/trf/Source.h"

#include <cstdint>
#include <string_view>

namespace trf {

/// Writes the new traffic table file of a map image: each record is built in memory, checked, and written whole at
/// the current position (the header at the start). Every failure throws `Assert_t`. The file is complete only once
/// `Close` has returned: the trimmer calls it after the final header.
class TRF_Writer_t : glo::NonCopyable_t {
public:
    /// Creates or empties the file; others may read and write it meanwhile.
    explicit TRF_Writer_t(std::wstring_view path);
    virtual ~TRF_Writer_t() = default;

    /// At offset 0, over the placeholder.
    void WriteHeader(const Header_t& header);

    /// Returns the record's length, which the trimmer compares across the countries.
    std::uint32_t WriteCountryRecord(const CountryRecord_t& country, const Header_t& newHeader);

    /// The info offset in `width` bytes, then the map id.
    void WriteMapTableRecord(std::uint32_t mapId, std::uint32_t infoOffset, std::uint32_t width);

    void WriteLocationRecord(const LocationRecord_t& record, const CountryRecord_t& country, const Header_t& newHeader);
    void WriteRoadRecord(const RoadRecord_t& record, const CountryRecord_t& country, const Header_t& newHeader);
    void WriteAreaRecord(const AreaRecord_t& record, const CountryRecord_t& country, const Header_t& newHeader);

    /// Each info record's new offset becomes the position it is written at.
    void WriteLocationInfoRecord(InfoTableRecord_t& record, const Header_t& newHeader, std::uint32_t locationCount,
                                 std::uint32_t roadCount, std::uint32_t areaCount, std::uint32_t mapCount, bool shift);
    void WriteRoadInfoRecord(InfoTableRoadRecord_t& record, std::uint32_t locationCount, std::uint32_t roadCount,
                             const Header_t& newHeader);
    void WriteAreaInfoRecord(InfoTableAreaRecord_t& record, const Header_t& newHeader, const CountryRecord_t& country);

    /// The bytes and a 0 byte.
    void WriteString(std::string_view text);

    /// At the position, or at the current one for -1.
    void Write(std::int64_t position, const void* bytes, std::size_t count);

    /// -1 once the stream has failed.
    std::int64_t GetPosition() const { return stream_.TellP(); }

    /// Writes what is buffered and closes; throws "Failed to write to output file" when anything was lost.
    void Close();

private:
    void WriteTableRecord(const std::vector<std::uint8_t>& bytes, std::uint16_t recordSize, std::string_view failure);
    std::int64_t RequirePosition() const;

    bin::ofstream stream_;
};

} // namespace trf
