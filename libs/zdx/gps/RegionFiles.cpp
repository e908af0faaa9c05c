/*
 * Checks region files and walks through their records. SendRegionFiles opens one file at a time,
 * ReadRegionFileHeader checks its start and leaves the stream behind the description record, and
 * SendRegions continues from that position to the end. The three share the stream position, so the
 * header must be read before the regions. A malformed file raises BadRegionFile_t.
 */
#include "zdx/gps/RegionFiles.h"

#include "bin/fstream.h"
#include "bin/record.h"
#include "glo/Assert.h"
#include "glo/NoCase.h"
#include "win/DebugServer.h"
#include "win/Path.h"
#include "zdx/gps/Gps.h"

namespace zdx {

namespace {

constexpr char DescriptionType = 'D';
constexpr char RegionType = 'R';

} // namespace

// Rewinds first, so the stream's position on entry does not matter. The order is a 32-bit
// signature, a 16-bit version, then a description record that begins with a 16-bit data version.
void ReadRegionFileHeader(bin::istream& stream)
{
    const auto bad = [] { throw BadRegionFile_t{L""}; };
    if (!stream.SeekG(0))
        bad();
    const auto signature = stream.Get<std::uint32_t>();
    if (!stream || signature != RegionFileSignature)
        bad();
    const auto version = stream.Get<std::uint16_t>();
    if (!stream || version != RegionFileVersion)
        bad();
    bin::record_t description;
    if (!bin::ReadRecord(stream, description) || description.GetType() != DescriptionType)
        bad();
    // The data version inside the record is held to the same constant as the file version before
    // it; a record too short to hold it is refused too.
    const auto dataVersion = description.Get<std::uint16_t>();
    if (!description || dataVersion != RegionFileVersion)
        bad();
}

void Gps_t::SendRegionFiles(const std::vector<std::wstring>& paths, std::uint32_t option, GpsProgress_t& progress)
{
    for (const std::wstring& path : paths) {
        // The comparison ignores case, so "MAP.RGN" is taken; a path with another extension is
        // passed over without an error.
        if (!glo::NoCaseEqual(win::SplitPath_t{path}.GetExtension(), L".rgn"))
            continue;
        bin::ifstream stream{path};
        if (!stream)
            throw BadRegionFile_t{L""};
        ReadRegionFileHeader(stream);
        SendRegions(stream, progress, option);
    }
}

void Gps_t::SendRegions(bin::istream& stream, GpsProgress_t& progress, std::uint32_t option)
{
    win::DebugServer_t& log = win::DebugServer_t::Instance();
    log << "\nzdx::Gps_t: Start Send Regions";
    for (;;) {
        // Must be asked before the reads. With 0 bytes left the failed read is the normal end of
        // the file; with 3 bytes left the same failure means a record that was cut short.
        const bool atEnd = stream.Available() == 0;
        const auto length = stream.Get<std::uint32_t>();
        const auto type = stream.Get<char>();
        log << "\nzdx::Gps_t: Read a Record: " << length << '\t' << type;
        if (!stream) {
            // A file that stops inside a record was cut short: what is left of it is no region.
            if (!atEnd)
                throw BadRegionFile_t{L""};
            progress.SetPhase(ioa::Phase_t::Finished, 0);
            return;
        }
        if (type != RegionType) {
            // The length comes from the file, so it is checked against what the stream still holds
            // before the skip.
            if (!stream.Require(length))
                throw BadRegionFile_t{L""};
            stream.Skip(length);
            continue;
        }
        // A region's fixed part takes 2 + 4 + 4 = 10 bytes, and `size` bytes of data follow it.
        const auto region = stream.Get<std::uint16_t>();
        const auto delay = stream.Get<std::uint32_t>();
        const auto size = stream.Get<std::uint32_t>();
        if (!stream || !stream.Require(size))
            throw BadRegionFile_t{L""};
        log << "\nzdx::Gps_t: Read a Region: " << region << "\tDelay Value:" << delay << "\tRegion Size: " << size;
        // Region number 0 is not sent; its data is skipped so that the next read starts at a
        // record boundary.
        if (region != 0) {
            log << "\nzdx::Gps_t: Found a Region to Start Sending: " << region;
            const bool sent = SendRegionRecord(option, stream, region, size, progress);
            log << "\nzdx::Gps_t: Region Sent: " << region;
            if (!sent)
                throw RegionTranferFailure_t{L""};
        } else {
            stream.Skip(size);
        }
        if (delay != 0) {
            log << "\nzdx::Gps_t: Enforcing a Delay for " << delay;
            progress.SetPhase(ioa::Phase_t::Delay, 0);
        }
    }
}

bool Gps_t::SendRegionRecord(std::uint32_t, bin::istream&, std::uint16_t, std::uint32_t, GpsProgress_t&)
{
    // No unit of this program takes a region in this form: the map images it sends go through the region upload.
    glo::FailAssertion();
}

} // namespace zdx
