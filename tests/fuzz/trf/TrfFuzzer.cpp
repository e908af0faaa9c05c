/*
 * Puts the same bytes through two independent passes, a record-by-record copy and a trim, each
 * with its own source and its own output file. The copy works country by country: it first gathers
 * points, roads and areas, each with its info record, then writes the labels those infos
 * collected, the infos, the records and last the country. The gathered objects refer to one
 * another by address, so they have to stay in place until that country is written.
 */
#include "glo/Encoding.h"
#include "mic/trf/Records.h"
#include "mic/trf/Trimmer.h"
#include "mic/trf/Writer.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

// A product's traffic location table, as a map image build reads it: every country, with its points, roads and
// areas and their info records, read and written again into a new file, each reference linked to itself; and the
// table trimmed to every other one of its maps, and its trimmed size estimated.

namespace {

// Limits each kind of record per country, so a count taken from the input cannot set the running
// time: a country claiming 5,000,000 points has 200 read.
constexpr std::uint32_t MaxRecords = 200;

// Holds one country's records while they are copied. The containers are lists because growing a
// list leaves its elements where they are; a vector could move the infos and break the info
// pointers the records keep.
struct Copy_t {
    trf::LabelSet_t labels;
    std::list<trf::LocationRecord_t> points;
    std::list<trf::InfoTableRecord_t> pointInfos;
    std::list<trf::RoadRecord_t> roads;
    std::list<trf::InfoTableRoadRecord_t> roadInfos;
    std::list<trf::AreaRecord_t> areas;
    std::list<trf::InfoTableAreaRecord_t> areaInfos;
};

void Link(trf::InfoTableRecord_t& info, const trf::NewEntry_t& entry)
{
    // Keeps the entry's address, not a copy, so the entry must outlive the writing of this info.
    info.areaTarget = info.roadTarget = info.firstLocationTarget = info.secondLocationTarget = &entry;
}

void Link(trf::InfoTableRoadRecord_t& info, const trf::NewEntry_t& entry)
{
    info.firstRoadTarget = info.secondRoadTarget = info.locationTarget = info.parentTarget = &entry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::wstring output = glo::FromUtf8((support::SandboxFolder() / "new.trf").string());
    // The input is copied once into a shared string, which the sources of both passes read.
    const auto bytes = std::make_shared<const std::string>(support::AsText(data, size));
    support::Refusing([&] {
        const trf::Source_t source{mpl::MakeMemorySource(bytes, 64)};
        const trf::Header_t& header = source.GetHeader();
        const std::vector<std::uint32_t> ids = source.ReadMapIds();
        trf::TRF_Writer_t writer{output};
        writer.WriteHeader(header);
        // Declared outside the country loop, as every linked point and road info points to it.
        const trf::NewEntry_t first{0};
        for (std::uint32_t c = 0; c < std::min(header.GetCountryCount(), 16u); ++c) {
            const trf::CountryRecord_t country = source.ReadCountryRecord(c);
            Copy_t copy;
            for (std::uint32_t i = 0; i < std::min(country.locations.count, MaxRecords); ++i) {
                copy.points.emplace_back().Read(source, country, i);
                // The info is read through the point just read, so the point must come first; the
                // read also adds to the country's label set.
                copy.pointInfos.emplace_back().Read(source, country, copy.points.back(), copy.labels);
                copy.points.back().info = &copy.pointInfos.back();
                // The same list serves as old and new ids, so the maps stay as they are.
                copy.pointInfos.back().RemapMapInfos(ids, ids);
                Link(copy.pointInfos.back(), first);
            }
            for (std::uint32_t i = 0; i < std::min(country.roads.count, MaxRecords); ++i) {
                copy.roads.emplace_back().Read(source, country, i);
                copy.roadInfos.emplace_back().Read(source, country, copy.roads.back(), copy.labels);
                copy.roads.back().info = &copy.roadInfos.back();
                Link(copy.roadInfos.back(), first);
            }
            for (std::uint32_t i = 0; i < std::min(country.areas.count, MaxRecords); ++i) {
                copy.areas.emplace_back().Read(source, country, i);
                copy.areaInfos.emplace_back().Read(source, country, copy.areas.back(), copy.labels);
                copy.areas.back().info = &copy.areaInfos.back();
            }
            // Must follow all three reading loops, since their info reads fill the label set.
            for (trf::InfoRecordBase_t::LabelLang_t* label : copy.labels.GetLabels())
                label->Copy(source, header, writer);
            for (trf::InfoTableRecord_t& info : copy.pointInfos)
                writer.WriteLocationInfoRecord(info, header, 1, 1, 1, source.GetMapCount(), false);
            for (trf::InfoTableRoadRecord_t& info : copy.roadInfos)
                writer.WriteRoadInfoRecord(info, 1, 1, header);
            for (trf::InfoTableAreaRecord_t& info : copy.areaInfos)
                writer.WriteAreaInfoRecord(info, header, country);
            for (const trf::LocationRecord_t& point : copy.points)
                writer.WriteLocationRecord(point, country, header);
            for (const trf::RoadRecord_t& road : copy.roads)
                writer.WriteRoadRecord(road, country, header);
            for (const trf::AreaRecord_t& area : copy.areas)
                writer.WriteAreaRecord(area, country, header);
            writer.WriteCountryRecord(country, header);
        }
        writer.WriteHeader(header);
        writer.Close();
    });
    static const std::wstring trimmed = glo::FromUtf8((support::SandboxFolder() / "trimmed.trf").string());
    support::Refusing([&] {
        const trf::Source_t source{mpl::MakeMemorySource(bytes, 64)};
        std::vector<std::uint32_t> kept;
        const std::vector<std::uint32_t> ids = source.ReadMapIds();
        // Keeps even positions: five ids leave the first, third and fifth, a single id is kept,
        // and an empty list stays empty.
        for (std::size_t i = 0; i < ids.size(); i += 2)
            kept.push_back(ids[i]);
        trf::Trimmer_t trimmer{source};
        // Estimate and trim get the same selection, so both work on the same maps.
        trimmer.EstimateSize(kept);
        trimmer.Trim(trimmed, kept, nullptr, nullptr);
    });
    return 0;
}
