/*
 * Walks a region file from its first byte: a header check, then one record after another, where
 * type 'R' records with a region number other than 0 go to the unit and the others are skipped.
 * The header check leaves the stream just past the description record and the sending goes on from
 * that position, so both must run in this order on the same stream. Faults in the file are raised
 * as BadRegionFile_t, which gains the file's path on its way out.
 */
#include "zdx_gps/RegionFiles.h"

#include "glo/Assert.h"
#include "glo/NoCase.h"
#include "glo/bin/fstream.h"
#include "glo/bin/record.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "zdx_gps/Gps.h"

#include <source_location>
#include <sstream>
#include <string>

namespace zdx {

namespace {

// The type byte of a record: this one is demanded once, right after the version, and the next one
// picks the records that SendRegions looks into.
constexpr char DescriptionType = 'D';
constexpr char RegionType = 'R';

} // namespace

void ReadRegionFileHeader(bin::istream& stream)
{
    // As a default argument, `where` is evaluated at the call, so the exception carries the line
    // of the check that failed and not that of this lambda.
    const auto bad = [](const std::wstring& what, std::source_location where = std::source_location::current()) {
        throw BadRegionFile_t{what, where};
    };
    const auto found = [](std::uint32_t value, std::uint32_t expected) {
        return L": found " + std::to_wstring(value) + L", expected " + std::to_wstring(expected);
    };
    if (!stream.SeekG(0))
        bad(L"The file cannot be read from its start");
    const auto signature = stream.Get<std::uint32_t>();
    // The stream is tested before the value is compared, so that a short file is told as short and
    // not as one with a wrong signature.
    if (!stream)
        bad(L"The file is too short for its signature");
    if (signature != RegionFileSignature) {
        std::wostringstream text;
        // `std::hex` stays in force for the stream, so both numbers come out in hexadecimal, the
        // expected one as 0x7247704B.
        text << std::hex << std::uppercase << L"The signature at offset 0 is wrong: found 0x" << signature
             << L", expected 0x" << RegionFileSignature;
        bad(text.str());
    }
    const auto version = stream.Get<std::uint16_t>();
    // A version of 99 gives ": found 99, expected 100"; when the read itself failed there is no
    // value to show and the text says missing.
    if (!stream || version != RegionFileVersion)
        bad(L"The file's version at offset 4 is wrong" + (stream ? found(version, RegionFileVersion) : L": missing"));
    bin::record_t description;
    if (!bin::ReadRecord(stream, description))
        bad(L"The description record at offset 6 is cut short");
    // The cast keeps a type byte above 127 from being printed as a negative number; an 'R' here is
    // told as type 82.
    if (description.GetType() != DescriptionType)
        bad(L"The record at offset 6 is of type " + std::to_wstring(static_cast<unsigned char>(description.GetType())) +
            L", expected the description 'D'");
    const auto dataVersion = description.Get<std::uint16_t>();
    if (!description || dataVersion != RegionFileVersion)
        bad(L"The description's data version is wrong" +
            (description ? found(dataVersion, RegionFileVersion) : L": missing"));
}

// Sends the files in the order given and passes over paths without the extension .rgn, in upper or
// lower case. The first failure ends the loop, when earlier files have already gone to the unit. A
// RegionTranferFailure_t leaves without the path being added.
void Gps_t::SendRegionFiles(const std::vector<std::wstring>& paths, std::uint32_t option, GpsProgress_t& progress)
{
    for (const std::wstring& path : paths) {
        if (!glo::NoCaseEqual(win::SplitPath_t{path}.GetExtension(), L".rgn"))
            continue;
        // Opened outside the `try`, so that a file that cannot be opened is not also called
        // damaged, with its path named twice.
        bin::ifstream stream{path};
        if (!stream)
            throw BadRegionFile_t{L"The region file cannot be opened: " + path};
        try {
            ReadRegionFileHeader(stream);
            SendRegions(stream, progress, option);
        } catch (const BadRegionFile_t& failure) {
            // The location of the first exception is handed on; without it the new one would point
            // here instead of at the failed check.
            throw BadRegionFile_t{L"The region file " + path + L" is damaged. " + failure.GetMessage(),
                                  failure.GetLocation()};
        }
    }
}

// Must start at a record boundary. Each round reads 5 bytes of length and type, and for a region
// 10 more for its number, delay and size. A region of 1000 bytes thus takes 1015 bytes of the
// file.
void Gps_t::SendRegions(bin::istream& stream, GpsProgress_t& progress, std::uint32_t option)
{
    win::DebugServer_t& log = win::DebugServer_t::Instance();
    log << "\nzdx::Gps_t: Start Send Regions";
    for (;;) {
        const std::int64_t offset = stream.TellG();
        // A file that ends inside a record, or whose record claims more bytes than are left, was cut short. Ending
        // the walk there as if the file were complete would report a transfer as finished with regions missing from
        // it, and would hand the unit a region shorter than the size it is told, so each such case raises instead.
        const auto damaged = [&](const std::wstring& what,
                                 std::source_location where = std::source_location::current()) {
            throw BadRegionFile_t{L"The record at offset " + std::to_wstring(offset) + L" " + what, where};
        };
        // Asked before the reads, since a failed read alone cannot tell the regular end from a
        // cut. With 0 bytes left the failure ends the walk normally; with 3 left it is damage.
        const bool atEnd = stream.Available() == 0;
        const auto length = stream.Get<std::uint32_t>();
        const auto type = stream.Get<char>();
        log << "\nzdx::Gps_t: Read a Record: " << length << '\t' << type;
        if (!stream) {
            if (!atEnd)
                damaged(L"is cut short inside its header");
            progress.SetPhase(ioa::Phase_t::Finished, 0);
            return;
        }
        if (type != RegionType) {
            if (!stream.Require(length))
                damaged(L"claims " + std::to_wstring(length) + L" bytes, more than the file has left");
            stream.Skip(length);
            continue;
        }
        const auto region = stream.Get<std::uint16_t>();
        const auto delay = stream.Get<std::uint32_t>();
        const auto size = stream.Get<std::uint32_t>();
        if (!stream)
            damaged(L"is cut short inside its region header");
        if (!stream.Require(size))
            damaged(L"holds a region of " + std::to_wstring(size) + L" bytes, more than the file has left");
        log << "\nzdx::Gps_t: Read a Region: " << region << "\tDelay Value:" << delay << "\tRegion Size: " << size;
        if (region != 0) {
            log << "\nzdx::Gps_t: Found a Region to Start Sending: " << region;
            const bool sent = SendRegionRecord(option, stream, region, size, progress);
            log << "\nzdx::Gps_t: Region Sent: " << region;
            if (!sent)
                throw RegionTranferFailure_t{L"The unit did not take region " + std::to_wstring(region)};
        } else {
            // Region 0 is not sent, but its bytes must be passed over to reach the next record's
            // header.
            stream.Skip(size);
        }
        if (delay != 0) {
            log << "\nzdx::Gps_t: Enforcing a Delay for " << delay;
            progress.SetPhase(ioa::Phase_t::Delay, 0);
        }
    }
}

// Reached only for a region number other than 0. There is no return statement, so the function
// depends on the assertion not coming back.
bool Gps_t::SendRegionRecord(std::uint32_t, bin::istream&, std::uint16_t, std::uint32_t, GpsProgress_t&)
{
    // No unit of this program takes a region in this form: the map images it sends go through the region upload.
    glo::FailAssertion();
}

} // namespace zdx
