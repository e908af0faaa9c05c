#pragma once

// The state of one trim: the input index's two header images, the kept maps with their reference lists, the lists
// that one pass fills for a later one, and the output, which is built in memory and patched there before it is
// written whole: later passes rewrite fields and bits of earlier sections, and a stopped or failed trim leaves the
// created file empty rather than half written.

#include "mdb/Mdr.h"
#include "mic/mdr/BloomFilter.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/Trimmer.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mdr::impl {

inline constexpr std::uint32_t HeaderSize = 708;
inline constexpr std::uint32_t None = 0xFFFFFFFF;

/// Bytes needed for a value: 0 for 0, else up to its highest non-zero byte.
std::uint32_t BytesFor(std::uint32_t value);
/// The engine's rule: 1 for 0; throws `Exception_t` above 4 (never for 32 bits).
std::uint32_t ByteWidth(std::uint32_t value);
/// Binary digits of the value; 1 for 0 and 1.
std::uint32_t BitsOf(std::uint32_t value);

/// Raises `Exception_t` for record `record` (from 1) of input section `section`, which the map engine could not read.
[[noreturn]] void ThrowUnreadable(int section, std::uint32_t record,
                                  std::source_location where = std::source_location::current());
/// Raises `Exception_t` for a reference to record `record` of input section `section`, which holds `count` records.
[[noreturn]] void ThrowNoSuchRecord(int section, std::uint32_t record, std::uint32_t count,
                                    std::source_location where = std::source_location::current());
/// Raises `Exception_t` for a state, country or city (`kind`) of a map whose name the index does not hold.
[[noreturn]] void ThrowNameNotFound(const char* kind, std::uint32_t id, std::uint32_t mapNumber,
                                    std::source_location where = std::source_location::current());

/// A header image: descriptors by section number, plain fields by offset.
class Header_t {
public:
    std::array<std::uint8_t, HeaderSize> bytes{};

    std::uint32_t U32(std::uint32_t at) const;
    std::uint32_t U16(std::uint32_t at) const;
    void Put32(std::uint32_t at, std::uint32_t value);
    void Put16(std::uint32_t at, std::uint32_t value);

    /// Where the descriptor of section k (1 to 43) starts.
    static std::uint32_t Place(int k);
    std::uint32_t Offset(int k) const { return U32(Place(k)); }
    std::uint32_t Length(int k) const { return U32(Place(k) + 4); }
    std::uint32_t RecordSize(int k) const;
    std::uint32_t Flags(int k) const;
    /// Length / record size; 0 when either is 0.
    std::uint32_t Count(int k) const;
    void SetOffset(int k, std::uint32_t value) { Put32(Place(k), value); }
    void SetLength(int k, std::uint32_t value) { Put32(Place(k) + 4, value); }
    void SetRecordSize(int k, std::uint32_t value);
    void SetFlags(int k, std::uint32_t value);
    void Clear(int k, std::uint32_t bytes);
};

struct Block_t {
    std::uint32_t mapNumber = 0; ///< in the input
    std::uint32_t offset = 0;
    std::array<std::uint8_t, 70> bytes{};
};

struct SecondBlock_t {
    std::uint32_t offset = 0;
    std::array<std::uint8_t, 10> bytes{};
};

struct PrefixItem_t {
    std::string prefix;
    std::uint32_t value = 0;
};

struct Subsection_t {
    std::uint16_t descriptor = 0;
    std::uint16_t second = 0;
    std::uint8_t kind = 0;
    std::vector<PrefixItem_t> items;
};

using TypeKey_t = std::array<std::uint8_t, 3>;

/// A street record of the output, with the three forms of its name that the partial-name field numbers.
struct StreetRecord_t {
    std::uint32_t mapNumber = 0; ///< new
    std::uint32_t label = 0;
    std::uint8_t prefixByte = 0;
    std::uint32_t value = 0; ///< the partial-name field
    std::string base;
    std::string prefix;
    std::string suffix;
};

/// A city record of the output of the first layout.
struct CityRecord_t {
    std::uint32_t mapNumber = 0; ///< new
    std::uint32_t city = 0;      ///< as stored, its top bit included
    std::uint32_t label = 0;
    std::uint32_t start = 0; ///< in the new street list by city
};

/// What the second layout keeps of one name of its single name level (a state or a country): where its streets
/// and city links lay in the input and lie in the output, its street prefix table, and its primary name.
struct NameEntry_t {
    std::uint32_t record = 0;                     ///< the index record (state or country index), input numbering
    std::uint32_t stateName = None;               ///< string offset; none for a country
    std::uint32_t countryName = None;             ///< string offset: the state's country, or the country itself
    std::uint32_t firstStreet = 0, streets = 0;   ///< input range of the street list of the level
    std::uint32_t firstSecond = 0, seconds = 0;   ///< second input street range (countries)
    std::uint32_t newStreet = 0, keptStreets = 0; ///< output range; 0 when none is kept
    std::uint32_t newSecond = 0, keptSeconds = 0; ///< output second range
    std::uint8_t prefixLength = 0;                ///< of the street prefix table; 0 for none
    std::uint32_t prefixOffset = 0;               ///< of its table among all entries' tables
    std::uint32_t prefixCount = 0;                ///< prefixes in it
    std::uint8_t streetBits = 0;                  ///< width of a street in the street lists by city
    std::uint8_t valueWidth = 0;                  ///< bytes of a prefix's street number
    std::uint32_t firstLink = 0, links = 0;       ///< input range of the city links
    std::uint32_t newLink = 0, keptLinks = 0;     ///< output range; 0 when none is kept
    std::uint8_t flags = 0;                       ///< the record's 6-bit value, 0x80 primary, 0x40 second flag
    std::uint32_t primary = 0;                    ///< a secondary record's primary index record, else 0
    std::uint32_t primaryPosition = 0;            ///< that record's entry, from 1; 0 when it is not kept
    std::uint32_t value42 = 0;                    ///< states: the record's index into section 42

    bool IsPrimary() const { return flags & 0x80; }
};

/// A place by the string offsets of its country's name and its state's name (0 for a country).
using PlaceKey_t = std::pair<std::uint32_t, std::uint32_t>;

class Work_t {
public:
    explicit Work_t(MDB_map_directory_type& directory);

    std::uint32_t EstimateSize(const std::vector<std::uint32_t>& mapIds);
    void Run(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
             void* context);

    // Frame
    void ReadInputHeader();
    void PrepareOutputHeader();
    void ReadInput(std::uint32_t offset, void* buffer, std::uint32_t count);
    /// Throws `Exception_t` unless the input holds `length` bytes from `offset`: checked before a count from the
    /// input sizes anything.
    void CheckInInput(std::uint32_t offset, std::uint64_t length) const;
    void WriteOutput(std::uint32_t offset, const void* buffer, std::uint32_t count);
    /// Writes `value` in `width` bytes; throws `Exception_t` when they cannot hold it.
    void WriteNumber(std::uint32_t offset, std::uint32_t value, std::uint32_t width);
    std::uint32_t CopyInputToOutput(std::uint32_t from, std::uint32_t count, std::uint32_t to);
    std::uint32_t ReadNumber(std::uint32_t offset, std::uint32_t width);
    std::uint32_t ProgressPercent(std::uint32_t bytes) const;
    /// How far the output reaches so far.
    std::uint32_t GetOutputSize() const { return static_cast<std::uint32_t>(output_.size()); }
    /// Calls the progress callback with the percentage of `bytes`; throws `Abort_t` when it asks to stop.
    void ReportProgress(std::uint32_t bytes);
    /// The same, but only when the percentage differs from the one last told: for reports inside copies and loops.
    void ReportProgressOnChange(std::uint32_t bytes);

    // Map list and reference lists
    std::uint32_t TrimMapList(std::uint32_t offset, bool counting);
    /// The entry width of each kind of per-map reference list, from the input's record counts.
    void ComputeReferenceWidths();
    void ReadMapReferenceList(std::vector<std::uint32_t>& out, int kind, std::uint32_t map = 0);
    bool IsMapKept(std::uint32_t mapNumber) const;
    std::uint32_t NewMapNumber(std::uint32_t mapNumber) const;
    static bool FindSorted(const std::vector<std::uint32_t>& list, std::uint32_t value, std::uint32_t* position);

    // Estimate
    void SumPerMapCounts();

    // Sections
    std::uint32_t TrimSection6(std::uint32_t offset);
    std::uint32_t TrimStreets(std::uint32_t offset, int kind);
    /// 0, or 1 when the partial-name field would need more than 32 bits. Moves `progress` 8 on for every second
    /// street read and reports it.
    std::uint32_t MeasurePartialNames(const std::vector<std::uint32_t>& kept, std::uint32_t* u, std::uint32_t* l,
                                      std::uint32_t* progress);
    std::uint32_t TrimCities(std::uint32_t offset);
    /// Each record as the output's street records are laid out, the partial-name field `valueWidth` bytes wide;
    /// returns the bytes written.
    std::uint32_t WriteStreetRecords(const std::vector<StreetRecord_t>& streets, std::uint32_t offset,
                                     std::uint32_t valueWidth);
    /// Each record as the output's city records of the first layout are laid out, the city number `cityWidth`
    /// bytes wide; returns the bytes written.
    std::uint32_t WriteCityRecords(const std::vector<CityRecord_t>& cities, std::uint32_t offset,
                                   std::uint32_t cityWidth);
    /// 0, or the engine's status of a failed read.
    std::uint32_t CollectKeptStates();
    std::uint32_t CollectKeptCountries();
    std::uint32_t CollectKeptLevel(bool states);
    std::uint32_t WritePlaceNames(std::uint32_t offset, bool states);
    void WritePlaceSections(std::uint32_t offset, bool states, std::uint32_t* namesBytes, std::uint32_t* indexBytes);
    /// Sections 25, 26 and 27.
    std::uint32_t WritePlaceList(std::uint32_t offset, int section);
    /// Sections 23 and 24, the state and country names (bytes written).
    std::uint32_t WriteStateNames(std::uint32_t offset) { return WritePlaceNames(offset, true); }
    std::uint32_t WriteCountryNames(std::uint32_t offset) { return WritePlaceNames(offset, false); }
    /// The names and then the index records of the states (23, 28) or the countries (24, 29).
    void WriteStateSections(std::uint32_t offset, std::uint32_t* namesBytes, std::uint32_t* indexBytes)
    {
        WritePlaceSections(offset, true, namesBytes, indexBytes);
    }
    void WriteCountrySections(std::uint32_t offset, std::uint32_t* namesBytes, std::uint32_t* indexBytes)
    {
        WritePlaceSections(offset, false, namesBytes, indexBytes);
    }
    std::uint32_t WriteCitiesByCountry(std::uint32_t offset) { return WritePlaceList(offset, 25); }
    std::uint32_t WriteStateIndexByCountry(std::uint32_t offset) { return WritePlaceList(offset, 26); }
    std::uint32_t WriteCitiesByState(std::uint32_t offset) { return WritePlaceList(offset, 27); }
    std::uint32_t TrimPrefixIndex(std::uint32_t offset, int section, const std::vector<std::uint32_t>& kept);
    /// Section 8 over the kept streets, section 12 over the kept points.
    std::uint32_t TrimStreetPrefixIndex(std::uint32_t offset) { return TrimPrefixIndex(offset, 8, kept7_); }
    std::uint32_t TrimPointPrefixIndex(std::uint32_t offset) { return TrimPrefixIndex(offset, 12, kept11_); }
    std::uint32_t TrimPoints(std::uint32_t offset);
    std::uint32_t LookupCityNumber(std::uint32_t city) const;
    void TrimPointTypeIndex(std::uint32_t offset, std::uint32_t* mdr10, std::uint32_t* mdr9);
    void WritePointKeyIndex(std::uint32_t offset, std::uint32_t* mdr18, std::uint32_t* mdr19);
    std::uint32_t CopyKeptTypeRecords(std::uint32_t offset, int kind);
    /// Section 30 or 31 copied whole: its records, then its second part.
    std::uint32_t CopyWithSecondPart(std::uint32_t offset, int section);
    std::uint32_t CopySection30(std::uint32_t offset) { return CopyWithSecondPart(offset, 30); }
    std::uint32_t CopySection31(std::uint32_t offset) { return CopyWithSecondPart(offset, 31); }
    std::uint32_t WritePrefixIndex(std::uint32_t offset);
    std::uint32_t TrimMapKeyedBitTable(std::uint32_t offset);
    std::uint32_t TrimLinkedStreams(std::uint32_t offset);
    /// The new number of each kept record of the linked streams, by stream and old record number.
    using StreamRecordMap_t = std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>;
    /// The output bit places of link fields whose target record has no new number yet, by target.
    using WaitingLinks_t = std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint64_t>>;
    /// Writes stream `stream` (from 1), trimmed to the kept maps, at `offset`, numbers its kept records in
    /// `numbered`, updates its head and returns its bytes.
    std::uint32_t TrimLinkedStream(std::uint32_t offset, std::uint32_t stream, std::vector<std::uint8_t>& head,
                                   StreamRecordMap_t& numbered);
    /// Writes the new numbers of the waiting link fields whose records are now numbered.
    void PatchStreamReferences(const StreamRecordMap_t& numbered, const WaitingLinks_t& waiting,
                               std::uint32_t linkWidth);

    static TypeKey_t MakeTypeKey(std::uint32_t itemKind, std::uint32_t value, bool flag);
    static std::uint16_t MakePrefixDescriptor(std::uint32_t count, std::uint32_t prefix, std::uint32_t significant);
    static std::uint32_t EncodeVarLength(std::uint32_t value, std::uint32_t* bytes);
    /// Rewrites `count` (at most 8) bits of an output byte already written, from bit `bit`, with the low bits of
    /// `value`.
    void PatchBits(std::uint32_t byte, std::uint32_t bit, std::uint32_t value, std::uint32_t count);
    /// Rewrites `count` bits of the output from bit `bit` of byte `byte`, the value's least significant bit first.
    /// A field runs over as many bytes as it needs: a link field of the linked streams takes up to 63 bits.
    void PatchBitField(std::uint32_t byte, std::uint32_t bit, std::uint64_t value, std::uint32_t count);

    /// The address and point sections of each layout, from the cities to the points by type.
    void RunVersion1(std::uint32_t& offset);
    void RunVersion2(std::uint32_t& offset);
    /// The bit sections 36 and 35 (bits written), the city links 37 or 38 (bits written).
    std::uint32_t WriteCityBits(std::uint32_t offset);
    std::uint32_t WriteCityAttributeBits(std::uint32_t offset);
    std::uint32_t WriteCityLinks(std::uint32_t offset, bool states);
    std::uint32_t WriteStateCityLinks(std::uint32_t offset) { return WriteCityLinks(offset, true); }
    std::uint32_t WriteCountryCityLinks(std::uint32_t offset) { return WriteCityLinks(offset, false); }
    /// The link words of the name entries.
    void LinkEntries(bool states);
    void LinkStateEntries() { LinkEntries(true); }
    void LinkCountryEntries() { LinkEntries(false); }
    std::uint32_t BuildNamePrefixTables();
    std::uint32_t WriteCountryPairs(std::uint32_t offset);
    /// Record `record` (from 1) of the input's country pairs: country index numbers, 0 where the flags leave one out.
    void ReadCountryPair(std::uint32_t record, std::uint32_t* first, std::uint32_t* second);
    /// The position (from 0) of the primary name entry of these names; throws `Exception_t` when none has them.
    std::uint32_t FindNameEntry(std::uint32_t stateName, std::uint32_t countryName) const;
    void WriteIndexV2(std::uint32_t offset, bool states, std::uint32_t* namesBytes, std::uint32_t* indexBytes);
    void WriteStateIndexV2(std::uint32_t offset, std::uint32_t* namesBytes, std::uint32_t* indexBytes)
    {
        WriteIndexV2(offset, true, namesBytes, indexBytes);
    }
    void WriteCountryIndexV2(std::uint32_t offset, std::uint32_t* namesBytes, std::uint32_t* indexBytes)
    {
        WriteIndexV2(offset, false, namesBytes, indexBytes);
    }
    std::uint32_t WriteCitiesV2(std::uint32_t offset, std::uint32_t* citiesBytes);
    void WritePointsV2(std::uint32_t& offset);
    std::uint32_t WritePrefixSubsection(std::uint32_t offset, const Subsection_t& subsection);
    std::uint32_t CopySection42(std::uint32_t offset);
    std::uint32_t CopyHeaderText(std::uint32_t offset);
    /// Writes the filter's cells at the stream's position and their place at `place` (offset, length, hash bits),
    /// then the delimiter text when no filter has written it yet.
    void WriteWordFilter(const bloom_filter_t& filter, std::uint32_t place, const char* maskError);
    static std::uint32_t LengthTier(std::uint32_t length);
    /// 1 for 1, else the binary digits of n - 1; 0 for 0.
    static std::uint32_t BitsFor(std::uint32_t n);

    // Names
    std::string StreetText(const MDB_mdr_street_type& street, std::uint32_t flags);
    std::string StringText(std::uint32_t string, std::uint32_t flags = 0x800000);
    /// The first `chars` characters of the text, in the sort description's characters when one is open.
    std::string Prefix(const std::string& text, std::uint32_t chars) const;
    /// Collation order at level 0 over whole texts.
    int Compare(const std::string& a, const std::string& b, std::uint32_t level = 0) const;

    MDB_map_directory_type& d_;
    Header_t in_;
    Header_t out_;
    /// The trimmed index as the passes write it, patched in place and put into its file once the last pass is
    /// done: a pass that fails, or a stop asked for by the progress callback, leaves that file empty.
    std::vector<std::uint8_t> output_;
    std::uint32_t position_ = 0; ///< where a write without offset goes

    ProgressCallback_t callback_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t total_ = 0;
    std::uint32_t lastPercent_ = None;

    std::set<std::uint32_t> requested_;
    std::uint32_t requestedCount_ = 0;
    std::vector<std::uint32_t> keptTable_; ///< input map number -> new map number, 0 when dropped
    std::vector<Block_t> blocks_;
    std::vector<SecondBlock_t> secondBlocks_;
    std::array<std::uint32_t, 9> widths_{};
    bool widthsDone_ = false;
    std::uint32_t inW_ = 0;
    std::uint32_t outW_ = 0;
    std::uint32_t strW_ = 3;
    std::uint32_t inputMaps_ = 0;
    double ratio_ = 0;

    bool switch21_ = false;
    bool switch22_ = false;
    bool version2_ = false;
    bool switch11_ = false;
    bool sortSwitch_ = false;

    // Sums of the kept maps' reference counts (kinds 3, 4, 2, 0, 5, 6, 7, 8) and widths of three of them.
    std::uint32_t s5_ = 0, s6_ = 0, s7_ = 0, s11_ = 0, s20_ = 0, s21_ = 0, s22_ = 0, s35_ = 0;
    std::uint32_t w20_ = 0, w21_ = 0, w22_ = 0;

    std::vector<std::uint32_t> kept7_;
    std::vector<std::uint32_t> kept20_;
    std::vector<std::uint32_t> kept11_;
    std::vector<std::uint32_t> streetStarts_;
    std::map<std::uint32_t, std::uint32_t> cityNumbers_;
    std::vector<Subsection_t> subsections_;
    std::set<TypeKey_t> keptTypes_;
    std::vector<std::pair<std::uint16_t, std::uint32_t>> keyPairs_;
    std::uint32_t flagMask_ = 0;

    std::vector<std::uint32_t> keptStateNames_, keptStateIndex_, keptCountryNames_, keptCountryIndex_;
    std::multimap<PlaceKey_t, std::uint32_t> countryCities_; ///< new city numbers by country
    std::multimap<PlaceKey_t, std::uint32_t> statePairs_;    ///< new city numbers by country and state
    std::multimap<PlaceKey_t, std::uint32_t> countryStates_; ///< new state-index numbers by country
    std::vector<PlaceKey_t> stateKeys_, countryKeys_;
    std::uint32_t width25_ = 1, width26_ = 1, width27_ = 1;
    std::vector<std::uint32_t> stateCounts_, countryCounts_; ///< name prefixes that each place's streets added

    // Second layout
    bool countryMode_ = false;                      ///< countries are its name level, else states
    std::vector<NameEntry_t> entries_;              ///< one for each kept index record of the name level
    std::vector<std::uint32_t> secondStreetStarts_; ///< second street ranges of the kept countries
    std::vector<std::uint32_t> cityBits_;           ///< old city bit record (from 0) -> new (from 0), None when dropped
    std::uint32_t keptCityBits_ = 0;
    std::vector<std::uint32_t> kept35_, kept37_, kept38_;
    std::vector<std::uint32_t> keptLevelStreets_; ///< the kept street list of the name level
    std::uint32_t prefixTotal_ = 0;               ///< bytes of all name entries' street prefix tables
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> primaryEntries_; ///< (state, country) -> entry
};

} // namespace mdr::impl
