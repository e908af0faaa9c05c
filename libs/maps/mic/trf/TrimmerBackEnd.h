#pragma once

#include "glo/NonCopyable.h"
#include "mic/trf/Header.h"
#include "mic/trf/Records.h"
#include "mic/trf/Source.h"
#include "mic/trf/Trimmer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace trf {

class TRF_Writer_t;

/// One trimming run of `Trimmer_t`: collects the kept records of the source, then writes them. Everything it
/// collects it owns, and frees when it goes, also when a failure ends the run.
class TRF_TrimmerBackEnd_t : glo::NonCopyable_t {
public:
    explicit TRF_TrimmerBackEnd_t(const Source_t& source) : source_(source) {}

    /// `mapIds` ascending. Afterwards `NothingWritten` tells whether a file was made.
    void Trim(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
              void* context);

    bool NothingWritten() const { return nothingWritten_; }

private:
    template <class Record, class Info>
    struct Kept_t {
        std::unique_ptr<Record> record;
        std::unique_ptr<Info> info;
        NewEntry_t entry;
    };
    using KeptPoint_t = Kept_t<LocationRecord_t, InfoTableRecord_t>;
    using KeptRoad_t = Kept_t<RoadRecord_t, InfoTableRoadRecord_t>;
    using KeptArea_t = Kept_t<AreaRecord_t, InfoTableAreaRecord_t>;

    /// What is kept of one country's tables, by location id; and its record in the new file.
    struct Table_t {
        CountryRecord_t source;
        CountryRecord_t written;
        std::map<std::uint16_t, KeptPoint_t> points;
        std::map<std::uint16_t, KeptRoad_t> roads;
        std::map<std::uint16_t, KeptArea_t> areas;
        std::vector<InfoTableRoadRecord_t*> roadInfos;
        std::vector<InfoTableAreaRecord_t*> areaInfos;
        bool pointInfoBaseSet = false;
    };

    /// A reference that the collection has still to follow: a record of the referrer's table.
    struct Pending_t {
        /// First and second: a point's points, or a road's roads.
        enum Kind_t : std::uint8_t { First, Second, Road, Area, Point, ParentRoad };
        std::uint32_t index = 0;
        Kind_t kind = First;
        InfoTableRecord_t* pointReferrer = nullptr;
        InfoTableRoadRecord_t* roadReferrer = nullptr;
    };

    std::uint32_t CountPoints() const;
    void RestrictSelection(const std::vector<std::uint32_t>& mapIds);
    void Collect();
    void ScanPoint(const CountryRecord_t& country, std::uint32_t index);
    const NewEntry_t* LoadPoint(Table_t& table, std::uint32_t index);
    const NewEntry_t* LoadRoad(Table_t& table, std::uint32_t index);
    const NewEntry_t* LoadArea(Table_t& table, std::uint32_t index);
    void Follow(Table_t& table);
    void PushReferences(InfoTableRecord_t& info);
    void PushReferences(InfoTableRoadRecord_t& info);
    bool IsOnSelectedMap(const InfoTableRecord_t& info) const;
    std::uint32_t SmallestMapId(const InfoTableRecord_t& info) const;

    void WriteSections(TRF_Writer_t& writer);
    void CompleteTables();
    void Renumber();
    void WriteLabels(TRF_Writer_t& writer);
    void WriteInfoSection(TRF_Writer_t& writer);
    void WriteLocationData(TRF_Writer_t& writer);
    void WriteMapTable(TRF_Writer_t& writer);
    void WriteCountryTable(TRF_Writer_t& writer);
    Table_t& FindNewCountry(std::uint16_t sourceIndex);
    std::uint32_t Position(const TRF_Writer_t& writer) const;

    void ReportProgress(std::uint32_t step, bool finished = false);

    const Source_t& source_;
    std::vector<std::uint32_t> sourceMapIds_;
    std::vector<std::uint32_t> selection_;
    /// By source map index, its place in the selection; -1 for a map that is not kept.
    std::vector<std::int64_t> newIndexOfSourceMap_;

    /// A location table's place in the new file: by country code, location table number and extended country
    /// code, as tables are ordered. The source index comes last, so that two tables that give the same codes stay
    /// apart rather than mixing their records, whose references each point into their own table.
    using TableKey_t = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, std::uint16_t>;
    static TableKey_t KeyOf(const CountryRecord_t& country);

    std::map<TableKey_t, Table_t> tables_;
    /// The key of each kept table by its source country index.
    std::map<std::uint16_t, TableKey_t> tableKeys_;
    /// The point infos by the smallest kept map that they lie on; 0 for those that lie on none.
    std::map<std::uint32_t, std::vector<InfoTableRecord_t*>> pointInfosByMap_;
    /// Where each group of `pointInfosByMap_` begins in the new info area.
    std::map<std::uint32_t, std::uint32_t> groupStarts_;
    LabelSet_t labels_;
    std::vector<Pending_t> pending_;

    Header_t header_;

    ProgressCallback_t callback_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t total_ = 0;
    std::uint32_t current_ = 0;

    bool nothingWritten_ = false;
};

} // namespace trf
