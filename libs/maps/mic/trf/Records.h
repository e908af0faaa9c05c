#pragma once

#include "mic/trf/Header.h"
#include "mic/trf/Source.h"
#include "mic/utl/BitBuffer.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The records that carry a traffic location table from a source file to the trimmed file of a map image. A record
// is read once from the source, linked by the trimmer to the new entries of the records it refers to, and written
// once into a bit buffer, which the writer puts into the file whole. Every failure throws `Assert_t`.
//
// Ownership: the trimmer owns every record and the label set; records point at labels, info records and new-table
// entries without owning them. Used on one thread.

namespace trf {

class TRF_Writer_t;

/// A record's place in the new file's table, once the trimmer has chosen it: what a reference to it writes.
struct NewEntry_t {
    std::uint32_t newIndex = 0;
};

/// A reference to a record as read: its index + 1, or -1 when the record has none.
using Reference_t = std::int64_t;
inline constexpr Reference_t NoReference = -1;

class InfoRecordBase_t {
public:
    /// One label of a record, shared through the label set by every record that names it.
    class LabelLang_t {
    public:
        LabelLang_t(std::uint8_t language, std::uint32_t sourceOffset)
            : language_(language), sourceOffset_(sourceOffset)
        {
        }
        virtual ~LabelLang_t() = default;

        /// Copies the label's text from the source's label table to the writer's position, which becomes its new
        /// offset.
        virtual void Copy(const Source_t& source, const Header_t& newHeader, TRF_Writer_t& writer);

        /// The language in 2 x width bits (none for 0), then the new offset.
        void Write(UTL::bit_buffer& buffer, std::uint32_t languageWidth, const Header_t& newHeader) const;

        std::uint8_t GetLanguage() const { return language_; }
        std::uint32_t GetSourceOffset() const { return sourceOffset_; }
        std::int64_t GetNewOffset() const { return newOffset_; }

    protected:
        std::int64_t StartCopy(const Source_t& source, const Header_t& newHeader, TRF_Writer_t& writer);

        std::uint8_t language_;
        std::uint32_t sourceOffset_;

        /// Relative to the new label table; -1 until copied.
        std::int64_t newOffset_ = -1;
    };

    /// A code of 2 bits and the labels in file order.
    struct LabelList_t {
        std::uint8_t widthCode = 0;
        std::vector<LabelLang_t*> labels;
    };

    /// One map segment that a location lies on.
    struct MapInfo_t {
        virtual ~MapInfo_t() = default;

        std::uint32_t sourceMapIndex = 0;
        std::uint8_t direction = 0;
        std::uint32_t linkId = 0;
        std::uint32_t startAseg = 0;
        std::uint32_t endAseg = 0;
        std::uint32_t box[4] = {};
        std::uint32_t newMapIndex = 0;

        /// The map index (with flags bit 0) and the fields, then pad; the termination bit is the caller's.
        void Write(UTL::bit_buffer& buffer, std::uint16_t mapInfoFlags, std::uint32_t mapCount, bool shift,
                   const Header_t& newHeader) const;
    };

    virtual ~InfoRecordBase_t() = default;

    /// The position at which the record was written in the new file; -1 before.
    virtual std::int64_t GetNewOffset() const { return newOffset_; }

    /// The entry size of a map info list in a source whose header does not state it.
    static std::uint32_t CheckMapInfoSize(const Source_t& source, BitReader_t& reader, std::uint16_t mapInfoFlags);

    /// The code, each label with its end bit, and the pad when asked.
    static void WriteLabels(UTL::bit_buffer& buffer, const LabelList_t& list, const Header_t& newHeader, bool pad);

protected:
    std::int64_t newOffset_ = -1;
};

/// The labels that one trimming run has read, one object a (source offset, language), in that order.
class LabelSet_t {
public:
    virtual ~LabelSet_t() = default;

    /// The label already held for the pair, or the one offered, which the set then owns.
    InfoRecordBase_t::LabelLang_t* Offer(std::unique_ptr<InfoRecordBase_t::LabelLang_t> label);

    /// Every label, in order: the trimmer copies them before it writes any record.
    std::vector<InfoRecordBase_t::LabelLang_t*> GetLabels() const;

private:
    std::map<std::pair<std::uint32_t, std::uint8_t>, std::unique_ptr<InfoRecordBase_t::LabelLang_t>> labels_;
};

/// A location info record: references to an area, a road and two points, labels and map segments.
class InfoTableRecord_t : public InfoRecordBase_t {
public:
    void Read(const Source_t& source, const CountryRecord_t& country, const class LocationRecord_t& location,
              LabelSet_t& labels);

    /// Drops the segments of maps that are not in the new list and renumbers the others.
    void RemapMapInfos(const std::vector<std::uint32_t>& sourceMapIds, const std::vector<std::uint32_t>& newMapIds);

    /// The same with the new place of each source map index looked up once: -1 for a map that is not kept.
    void RemapMapInfos(const std::vector<std::int64_t>& newIndexOfSourceMap);

    void Write(UTL::bit_buffer& buffer, std::int64_t newOffset, const Header_t& newHeader, std::uint32_t locationCount,
               std::uint32_t roadCount, std::uint32_t areaCount, std::uint32_t mapCount, bool shift);

    std::uint8_t flags = 0;
    Reference_t areaReference = NoReference;
    Reference_t roadReference = NoReference;
    Reference_t firstLocationReference = NoReference;
    Reference_t secondLocationReference = NoReference;
    std::list<MapInfo_t> mapInfos;
    LabelList_t labels;
    std::uint16_t mapInfoFlags = 0;
    std::uint8_t extraSizeByte = 0;
    std::uint16_t countryIndex = 0;
    const NewEntry_t* areaTarget = nullptr;
    const NewEntry_t* roadTarget = nullptr;
    const NewEntry_t* firstLocationTarget = nullptr;
    const NewEntry_t* secondLocationTarget = nullptr;
};

/// A road info record: references to two roads and a point, five label lists, a parent road and ex2 flags.
class InfoTableRoadRecord_t : public InfoRecordBase_t {
public:
    /// A road's main label, which in some files is two strings.
    class RoadMainLabelLang_t : public LabelLang_t {
    public:
        using LabelLang_t::LabelLang_t;
        void Copy(const Source_t& source, const Header_t& newHeader, TRF_Writer_t& writer) override;

        bool twoPart = false;
    };

    void Read(const Source_t& source, const CountryRecord_t& country, const class RoadRecord_t& road,
              LabelSet_t& labels);
    void Write(UTL::bit_buffer& buffer, std::int64_t newOffset, std::uint32_t locationCount, std::uint32_t roadCount,
               const Header_t& newHeader);

    std::uint8_t flags = 0;
    Reference_t firstRoadReference = NoReference;
    Reference_t secondRoadReference = NoReference;
    Reference_t locationReference = NoReference;
    LabelList_t mainLabels;
    LabelList_t secondLabels;
    LabelList_t thirdLabels;
    const NewEntry_t* firstRoadTarget = nullptr;
    const NewEntry_t* secondRoadTarget = nullptr;
    const NewEntry_t* locationTarget = nullptr;
    std::uint8_t extensionFlags = 0;

    /// As read, 0-based; -1 when absent.
    Reference_t parentReference = NoReference;
    const NewEntry_t* parentTarget = nullptr;
    LabelList_t fourthLabels;
    LabelList_t fifthLabels;
    std::uint32_t ex2Flags = 0;
};

/// An area info record: its corners, labels and parent area.
class InfoTableAreaRecord_t : public InfoRecordBase_t {
public:
    void Read(const Source_t& source, const CountryRecord_t& country, const class AreaRecord_t& area,
              LabelSet_t& labels);
    void Write(UTL::bit_buffer& buffer, std::int64_t newOffset, const Header_t& newHeader,
               const CountryRecord_t& newCountry);

    std::uint8_t flags = 0;
    std::uint32_t corners[4] = {};
    LabelList_t labels;

    /// As read, 0-based: a country's areas go into the new file whole and in order.
    std::uint32_t parentReference = 0;
};

/// A record of a country's point, road or area table.
class LocationBase_t {
public:
    virtual ~LocationBase_t() = default;

    /// Where the record's info record lies in the new file; -1 for none.
    virtual std::int64_t GetNewInfoOff() const { return -1; }

    /// The location id and the new info offset relative to the info base, in the offset size; then pad.
    void Write(UTL::bit_buffer& buffer, std::uint32_t infoBase, std::uint32_t offsetSize,
               const Header_t& newHeader) const;

    std::uint16_t locationId = 0;
    std::uint32_t infoOffset = 0;

protected:
    /// Reads the id and the info offset of record i of the table, and leaves the reader after them.
    BitReader_t ReadBase(const Source_t& source, const CountryRecord_t::Table_t& table, std::uint32_t index,
                         std::uint32_t offsetSize, std::string_view outOfRange, std::string_view noStart);
};

class LocationRecord_t : public LocationBase_t {
public:
    void Read(const Source_t& source, const CountryRecord_t& country, std::uint32_t index);
    void Write(UTL::bit_buffer& buffer, const CountryRecord_t& country, const Header_t& newHeader) const;

    std::uint32_t positions[2] = {};
    InfoTableRecord_t* info = nullptr;
};

class RoadRecord_t : public LocationBase_t {
public:
    void Read(const Source_t& source, const CountryRecord_t& country, std::uint32_t index);

    /// Throws "NULL info pointer used in RoadRecord" without an info record.
    std::int64_t GetNewInfoOff() const override;

    InfoTableRoadRecord_t* info = nullptr;
};

class AreaRecord_t : public LocationBase_t {
public:
    void Read(const Source_t& source, const CountryRecord_t& country, std::uint32_t index);
    std::int64_t GetNewInfoOff() const override;

    InfoTableAreaRecord_t* info = nullptr;
};

/// Reads a label list: the 2-bit code, then labels up to the one whose end bit is 1. `mainLabels` makes road main
/// labels. Each label is offered to the set.
void ReadLabels(const Source_t& source, BitReader_t& reader, InfoRecordBase_t::LabelList_t& list, LabelSet_t& set,
                bool pad, bool mainLabels);

/// Reads bytes up to and excluding a 0 byte.
std::string ReadLabelText(BitReader_t& reader);

/// Reads a map info list into the record's entries, its flags and extra size byte.
void ReadMapInfos(const Source_t& source, BitReader_t& reader, std::uint32_t recordPosition, InfoTableRecord_t& record);

/// Reads an index of bytes(count) bytes and returns it + 1.
Reference_t ReadVariableSizedIndex(BitReader_t& reader, std::uint32_t count);

} // namespace trf
