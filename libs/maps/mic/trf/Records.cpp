#include "mic/trf/Records.h"

#include "mic/trf/Assert.h"
#include "mic/trf/Writer.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace trf {
namespace {

constexpr std::uint8_t LocationHasLabels = 0x01;
constexpr std::uint8_t LocationHasMapInfos = 0x02;
constexpr std::uint8_t LocationHasArea = 0x04;
constexpr std::uint8_t LocationHasRoad = 0x08;
constexpr std::uint8_t LocationHasFirstLocation = 0x10;
constexpr std::uint8_t LocationHasSecondLocation = 0x20;

constexpr std::uint8_t RoadHasMainLabels = 0x01;
constexpr std::uint8_t RoadHasSecondLabels = 0x02;
constexpr std::uint8_t RoadHasThirdLabels = 0x04;
constexpr std::uint8_t RoadHasFirstRoad = 0x08;
constexpr std::uint8_t RoadHasSecondRoad = 0x10;
constexpr std::uint8_t RoadHasLocation = 0x20;
constexpr std::uint8_t RoadIsExtended = 0x40;
constexpr std::uint8_t RoadHasEx2 = 0x80;
constexpr std::uint8_t ExtensionHasParent = 0x1;
constexpr std::uint8_t ExtensionHasFourthLabels = 0x2;
constexpr std::uint8_t ExtensionHasFifthLabels = 0x4;

constexpr std::uint8_t AreaHasLabels = 0x01;
constexpr std::uint8_t AreaHasParent = 0x02;

constexpr std::uint16_t MapInfoHasIndex = 0x1;
constexpr std::uint16_t MapInfoSizeMask = 0xF << 11;
constexpr std::uint32_t MapInfoSizeEscape = 15;

/// Without header flag bit 0, the format stores the three references of a road info record 2 higher than the index;
/// they are kept here as the index + 1 that the other references keep, and the new file states plain ones.
constexpr std::uint32_t OldRoadReferenceBias = 2;

/// bits(count - 1), for a table that may be empty.
std::uint32_t ParentBits(std::uint32_t count)
{
    return BitLength(count == 0 ? 0 : count - 1);
}

/// The start of an info record, which must lie inside the info area.
std::uint64_t InfoPosition(const Source_t& source, std::uint32_t base, std::uint32_t offset, std::string_view failure)
{
    const Header_t& header = source.GetHeader();
    const std::uint64_t position = std::uint64_t{header.GetInfoAreaOffset()} + base + offset;
    if (position >= std::uint64_t{header.GetInfoAreaOffset()} + header.GetInfoAreaSize())
        throw Assert_t{failure};
    return position;
}

/// A reference of the record as read: index + 1.
Reference_t ReadReference(BitReader_t& reader, std::uint32_t count, std::uint32_t bias)
{
    // A reference beyond its table is refused when it is followed, by the reader of the record it names: a point
    // that the trim drops may refer anywhere without failing the trim.
    return ReadVariableSizedIndex(reader, count) - bias;
}

void WriteReference(UTL::bit_buffer& buffer, const NewEntry_t* target, std::uint32_t count, std::string_view record)
{
    // A flagged reference that the trim did not link has no new index to write; writing any number would point
    // the record at another one.
    if (!target)
        throw Assert_t{std::string{"Reference without a target in "} + std::string{record}};
    buffer.Put(target->newIndex, ByteWidth(count) * 8);
}

/// A reference that a record carries when its flag is set: the target and the size of the target's table.
struct FlaggedReference_t {
    std::uint32_t flag;
    const NewEntry_t* target;
    std::uint32_t count;
};

/// Writes, in their order, the references whose flags are set.
void WriteFlaggedReferences(UTL::bit_buffer& buffer, std::uint32_t flags,
                            std::initializer_list<FlaggedReference_t> references, std::string_view record)
{
    for (const FlaggedReference_t& reference : references)
        if (flags & reference.flag)
            WriteReference(buffer, reference.target, reference.count, record);
}

} // namespace

// Labels

std::int64_t InfoRecordBase_t::LabelLang_t::StartCopy(const Source_t&, const Header_t& newHeader, TRF_Writer_t& writer)
{
    const std::int64_t position = writer.GetPosition();
    // A writer that failed has no position (-1), and one still before the label table would give a negative
    // offset: neither names a place in the new label table.
    if (position < newHeader.GetLabelTableOffset())
        throw Assert_t{"Failed to write to output file"};
    newOffset_ = position - newHeader.GetLabelTableOffset();
    return newOffset_;
}

void InfoRecordBase_t::LabelLang_t::Copy(const Source_t& source, const Header_t& newHeader, TRF_Writer_t& writer)
{
    const Header_t& header = source.GetHeader();
    // A label offset at or past the end of the label table is refused as a reader that cannot start there: read,
    // it would copy bytes of the records behind the table as the label's text. The text is read before the new
    // offset is taken, so that a label that cannot be read reports that, not a failed writer behind it.
    if (sourceOffset_ >= header.GetLabelTableSize())
        throw Assert_t{"Failed to initialize bit buffer while copying label"};
    BitReader_t reader{source, std::uint64_t{header.GetLabelTableOffset()} + sourceOffset_,
                       "Failed to initialize bit buffer while copying label"};
    const std::string text = ReadLabelText(reader);
    StartCopy(source, newHeader, writer);
    writer.WriteString(text);
}

void InfoTableRoadRecord_t::RoadMainLabelLang_t::Copy(const Source_t& source, const Header_t& newHeader,
                                                      TRF_Writer_t& writer)
{
    const Header_t& header = source.GetHeader();
    if (header.GetEx2Width() == 0) {
        LabelLang_t::Copy(source, newHeader, writer);
        return;
    }
    // Refused, and read before the new offset is taken, as a plain label is.
    if (sourceOffset_ >= header.GetLabelTableSize())
        throw Assert_t{"Failed to initialize bit buffer while copying road labels"};
    BitReader_t reader{source, std::uint64_t{header.GetLabelTableOffset()} + sourceOffset_,
                       "Failed to initialize bit buffer while copying road labels"};
    const std::string first = ReadLabelText(reader);
    const std::string second = twoPart ? ReadLabelText(reader) : std::string{};
    StartCopy(source, newHeader, writer);
    writer.WriteString(first);
    writer.WriteString(second);
}

void InfoRecordBase_t::LabelLang_t::Write(UTL::bit_buffer& buffer, std::uint32_t languageWidth,
                                          const Header_t& newHeader) const
{
    // A label not yet copied has no place in the new label table: its -1 would be written as the largest offset.
    if (newOffset_ < 0)
        throw Assert_t{"Label written before it was copied"};
    if (languageWidth != 0)
        buffer.Put(language_, 2 * languageWidth);
    buffer.Put(static_cast<std::uint32_t>(newOffset_), BitLength(newHeader.GetLabelTableSize()));
}

void InfoRecordBase_t::WriteLabels(UTL::bit_buffer& buffer, const LabelList_t& list, const Header_t& newHeader,
                                   bool pad)
{
    // A list whose flag is set holds at least one label; an empty one would have no end bit, and its reader would
    // take the fields behind it for labels.
    if (list.labels.empty())
        throw Assert_t{"Label list without labels"};
    buffer.Put(list.widthCode, 2);
    for (std::size_t i = 0; i < list.labels.size(); ++i) {
        list.labels[i]->Write(buffer, list.widthCode, newHeader);
        buffer.Put(i + 1 == list.labels.size() ? 1 : 0, 1);
    }
    if (pad)
        buffer.PadToByte(true);
}

InfoRecordBase_t::LabelLang_t* LabelSet_t::Offer(std::unique_ptr<InfoRecordBase_t::LabelLang_t> label)
{
    auto& held = labels_[{label->GetSourceOffset(), label->GetLanguage()}];
    if (!held)
        held = std::move(label);
    return held.get();
}

std::vector<InfoRecordBase_t::LabelLang_t*> LabelSet_t::GetLabels() const
{
    std::vector<InfoRecordBase_t::LabelLang_t*> labels;
    labels.reserve(labels_.size());
    for (const auto& [key, label] : labels_)
        labels.push_back(label.get());
    return labels;
}

void ReadLabels(const Source_t& source, BitReader_t& reader, InfoRecordBase_t::LabelList_t& list, LabelSet_t& set,
                bool pad, bool mainLabels)
{
    // The kind of label is a flag, plain or road main labels, so there is no third kind to refuse.
    constexpr std::string_view Failure = "Failed to read in labels for location info record";
    const std::uint32_t offsetBits = BitLength(source.GetHeader().GetLabelTableSize());
    std::uint32_t code = 0;
    if (!reader.Read(code, 2))
        throw Assert_t{Failure};
    list.widthCode = static_cast<std::uint8_t>(code);
    for (std::uint32_t last = 0; last == 0;) {
        std::uint32_t language = 0;
        std::uint32_t offset = 0;
        if (!reader.Read(language, 2 * code) || !reader.Read(offset, offsetBits) || !reader.Read(last, 1))
            throw Assert_t{Failure};
        std::unique_ptr<InfoRecordBase_t::LabelLang_t> label;
        if (mainLabels)
            label = std::make_unique<InfoTableRoadRecord_t::RoadMainLabelLang_t>(static_cast<std::uint8_t>(language),
                                                                                 offset);
        else
            label = std::make_unique<InfoRecordBase_t::LabelLang_t>(static_cast<std::uint8_t>(language), offset);
        list.labels.push_back(set.Offer(std::move(label)));
    }
    if (pad)
        reader.Align();
}

std::string ReadLabelText(BitReader_t& reader)
{
    std::string text;
    for (;;) {
        std::uint32_t character = 0;
        if (!reader.Read(character, 8))
            throw Assert_t{"Can't get character for label from old trf"};
        if (character == 0)
            return text;
        text += static_cast<char>(character);
    }
}

Reference_t ReadVariableSizedIndex(BitReader_t& reader, std::uint32_t count)
{
    std::uint32_t value = 0;
    if (!reader.ReadIndex(count, value))
        throw Assert_t{"Failed to read in variable sized index"};
    return Reference_t{value} + 1;
}

// Map infos

std::uint32_t InfoRecordBase_t::CheckMapInfoSize(const Source_t& source, BitReader_t& reader,
                                                 std::uint16_t mapInfoFlags)
{
    const std::uint32_t computed = MapInfoEntrySize(mapInfoFlags, source.GetHeader(), source.GetMapCount());
    std::uint32_t declared = (mapInfoFlags >> 11 & 0xF) + 1;
    if (declared == MapInfoSizeEscape + 1 && computed != MapInfoSizeEscape + 1) {
        std::uint32_t extra = 0;
        if (!reader.Read(extra, 8))
            throw Assert_t{"Failed to read map info size"};
        declared = MapInfoSizeEscape + 1 + extra;
    }
    if (declared != computed)
        throw Assert_t{"Invalid map info size in source TRF file"};
    return declared;
}

void ReadMapInfos(const Source_t& source, BitReader_t& reader, std::uint32_t recordPosition, InfoTableRecord_t& record)
{
    const Header_t& header = source.GetHeader();
    std::uint32_t value = 0;
    if (!reader.Read(value, 16))
        throw Assert_t{"Can't read map info flags in location info record"};
    const auto flags = static_cast<std::uint16_t>(value);
    record.mapInfoFlags = flags;
    std::uint32_t size = 0;
    if (header.StatesMapInfoSize()) {
        size = (flags >> 11 & 0xF) + 1;
        if (size == MapInfoSizeEscape + 1) {
            if (!reader.Read(value, 8))
                throw Assert_t{"Can't read extra map info size byte in location info record"};
            size += value;
        }
    } else {
        size = InfoRecordBase_t::CheckMapInfoSize(source, reader, flags);
    }
    record.extraSizeByte = static_cast<std::uint8_t>(size > MapInfoSizeEscape ? size - MapInfoSizeEscape - 1 : 0);

    const std::uint32_t mapCount = source.GetMapCount();
    const std::uint32_t asegWidth = (flags >> 1 & 0x1F) + 1;
    const std::uint32_t boxWidth = (flags >> 6 & 0x1F) + 1;
    glo::Optional_t<std::uint32_t> homeMap;
    for (std::uint32_t last = 0; last == 0;) {
        const std::uint32_t start = reader.GetPosition();
        InfoRecordBase_t::MapInfo_t entry;
        if (!reader.Read(last, 1))
            throw Assert_t{"Can't read termination bit for map info record"};
        if (flags & MapInfoHasIndex) {
            // The field can name a map beyond the table (two bits for three maps name a fourth): such an entry
            // lies on no map that a selection can keep, and falls away with the maps that are not kept.
            if (!reader.Read(entry.sourceMapIndex, BitLength(mapCount)))
                throw Assert_t{"Can't read map index in map info record"};
        } else {
            if (mapCount == 0)
                throw Assert_t{"Failed to get lock on map location cache buffer"};
            // The home map is the one whose range holds the record's start, where the map table places the record;
            // a position inside the block would name the next map for a record of a damaged table that runs past the
            // start of the next range.
            if (!homeMap)
                homeMap = source.FindHomeMap(recordPosition);
            entry.sourceMapIndex = *homeMap;
        }
        std::uint32_t direction = 0;
        if (!reader.Read(direction, 1))
            throw Assert_t{"Can't read direction bit in map info record"};
        entry.direction = static_cast<std::uint8_t>(direction);
        if (!reader.Read(entry.linkId, header.GetLinkIdWidth()))
            throw Assert_t{"Can't read link id in map info record"};
        if (!reader.Read(entry.startAseg, asegWidth))
            throw Assert_t{"Can't get starting aseg idx for map info record"};
        if (!reader.Read(entry.endAseg, asegWidth))
            throw Assert_t{"Can't get ending aseg for map info record"};
        for (std::uint32_t& box : entry.box) {
            if (!reader.Read(box, boxWidth))
                throw Assert_t{"Can't get bounding box value for map info"};
        }
        record.mapInfos.push_back(entry);
        // The reader goes on to the next entry's start, but not past the last entry: the block ends its info
        // record, nothing is read behind it, and a block that ends the file would otherwise fail a move to the
        // file's end.
        if (last == 0)
            reader.MoveTo(std::uint64_t{start} + size, "Can't move to next map info record");
    }
}

void InfoRecordBase_t::MapInfo_t::Write(UTL::bit_buffer& buffer, std::uint16_t mapInfoFlags, std::uint32_t mapCount,
                                        bool shift, const Header_t& newHeader) const
{
    const std::uint32_t asegWidth = (mapInfoFlags >> 1 & 0x1F) + 1;
    const std::uint32_t boxWidth = (mapInfoFlags >> 6 & 0x1F) + 1;
    if (mapInfoFlags & MapInfoHasIndex)
        buffer.Put(newMapIndex + (shift ? 1 : 0), BitLength(mapCount));
    buffer.Put(direction, 1);
    buffer.Put(linkId, newHeader.GetLinkIdWidth());
    buffer.Put(startAseg, asegWidth);
    buffer.Put(endAseg, asegWidth);
    for (const std::uint32_t value : box)
        buffer.Put(value, boxWidth);
    buffer.PadToByte(true);
}

// Location info records

void InfoTableRecord_t::Read(const Source_t& source, const CountryRecord_t& country, const LocationRecord_t& location,
                             LabelSet_t& set)
{
    countryIndex = country.index;
    const std::uint64_t position = InfoPosition(source, country.locationInfoBase, location.infoOffset,
                                                "Offset out of range while reading info table record");
    BitReader_t reader{source, position, "Failed to initialize bit buffer while reading location info record"};
    std::uint32_t value = 0;
    if (!reader.Read(value, 8))
        throw Assert_t{"Can't read flags for location info record"};
    flags = static_cast<std::uint8_t>(value);
    if (flags & LocationHasArea)
        areaReference = ReadReference(reader, country.areas.count, 0);
    if (flags & LocationHasRoad)
        roadReference = ReadReference(reader, country.roads.count, 0);
    if (flags & LocationHasFirstLocation)
        firstLocationReference = ReadReference(reader, country.locations.count, 0);
    if (flags & LocationHasSecondLocation)
        secondLocationReference = ReadReference(reader, country.locations.count, 0);
    if (flags & LocationHasLabels)
        ReadLabels(source, reader, labels, set, true, false);
    if (flags & LocationHasMapInfos)
        ReadMapInfos(source, reader, static_cast<std::uint32_t>(position), *this);
}

void InfoTableRecord_t::RemapMapInfos(const std::vector<std::uint32_t>& sourceMapIds,
                                      const std::vector<std::uint32_t>& newMapIds)
{
    std::vector<std::int64_t> newIndexOfSourceMap(sourceMapIds.size(), -1);
    for (std::size_t i = 0; i < sourceMapIds.size(); ++i) {
        const auto found = std::find(newMapIds.begin(), newMapIds.end(), sourceMapIds[i]);
        if (found != newMapIds.end())
            newIndexOfSourceMap[i] = found - newMapIds.begin();
    }
    RemapMapInfos(newIndexOfSourceMap);
}

void InfoTableRecord_t::RemapMapInfos(const std::vector<std::int64_t>& newIndexOfSourceMap)
{
    for (auto entry = mapInfos.begin(); entry != mapInfos.end();) {
        const std::int64_t newIndex =
            entry->sourceMapIndex < newIndexOfSourceMap.size() ? newIndexOfSourceMap[entry->sourceMapIndex] : -1;
        if (newIndex < 0) {
            entry = mapInfos.erase(entry);
        } else {
            entry->newMapIndex = static_cast<std::uint32_t>(newIndex);
            ++entry;
        }
    }
    if ((flags & LocationHasMapInfos) && mapInfos.empty())
        flags &= static_cast<std::uint8_t>(~LocationHasMapInfos);
    const bool oneMap = std::all_of(mapInfos.begin(), mapInfos.end(), [&](const MapInfo_t& entry) {
        return entry.newMapIndex == mapInfos.front().newMapIndex;
    });
    if (oneMap)
        mapInfoFlags &= static_cast<std::uint16_t>(~MapInfoHasIndex);
}

void InfoTableRecord_t::Write(UTL::bit_buffer& buffer, std::int64_t newOffset, const Header_t& newHeader,
                              std::uint32_t locationCount, std::uint32_t roadCount, std::uint32_t areaCount,
                              std::uint32_t mapCount, bool shift)
{
    constexpr std::string_view Record = "location info record";
    newOffset_ = newOffset;
    buffer.Put(flags, 8);
    WriteFlaggedReferences(buffer, flags,
                           {{LocationHasArea, areaTarget, areaCount},
                            {LocationHasRoad, roadTarget, roadCount},
                            {LocationHasFirstLocation, firstLocationTarget, locationCount},
                            {LocationHasSecondLocation, secondLocationTarget, locationCount}},
                           Record);
    if (flags & LocationHasLabels)
        WriteLabels(buffer, labels, newHeader, true);
    if (flags & LocationHasMapInfos) {
        const std::uint32_t size = MapInfoEntrySize(mapInfoFlags, newHeader, mapCount);
        const std::uint32_t code = std::min(size - 1, MapInfoSizeEscape);
        mapInfoFlags = static_cast<std::uint16_t>((mapInfoFlags & ~MapInfoSizeMask) | code << 11);
        buffer.Put(mapInfoFlags, 16);
        if (code == MapInfoSizeEscape) {
            extraSizeByte = static_cast<std::uint8_t>(size - MapInfoSizeEscape - 1);
            buffer.Put(extraSizeByte, 8);
        }
        std::size_t left = mapInfos.size();
        for (const MapInfo_t& entry : mapInfos) {
            buffer.Put(--left == 0 ? 1 : 0, 1);
            entry.Write(buffer, mapInfoFlags, mapCount, shift, newHeader);
        }
    }
    buffer.PadToByte(true);
}

// Road info records

void InfoTableRoadRecord_t::Read(const Source_t& source, const CountryRecord_t& country, const RoadRecord_t& road,
                                 LabelSet_t& set)
{
    const std::uint64_t position = InfoPosition(source, country.roadInfoBase, road.infoOffset,
                                                "Offset out of range while reading in road info record");
    BitReader_t reader{source, position, "Failed to initialize bit buffer while reading location info record"};
    std::uint32_t value = 0;
    if (!reader.Read(value, 8))
        throw Assert_t{"Can't read flags for road info record"};
    flags = static_cast<std::uint8_t>(value);
    const std::uint32_t bias = source.GetHeader().HasPlainRoadReferences() ? 0 : OldRoadReferenceBias;
    if (flags & RoadHasFirstRoad)
        firstRoadReference = ReadReference(reader, country.roads.count, bias);
    if (flags & RoadHasSecondRoad)
        secondRoadReference = ReadReference(reader, country.roads.count, bias);
    if (flags & RoadHasLocation)
        locationReference = ReadReference(reader, country.locations.count, bias);
    if (flags & RoadHasMainLabels)
        ReadLabels(source, reader, mainLabels, set, true, true);
    if (flags & RoadHasSecondLabels)
        ReadLabels(source, reader, secondLabels, set, true, false);
    if (flags & RoadHasThirdLabels)
        ReadLabels(source, reader, thirdLabels, set, true, false);
    if (flags & RoadIsExtended) {
        if (!reader.Read(value, 3))
            throw Assert_t{"Can't read extended info flags for road info record"};
        extensionFlags = static_cast<std::uint8_t>(value);
        if (extensionFlags & ExtensionHasParent) {
            // Kept as read, as the other references are: one beyond the table is refused where the trim follows it.
            if (!reader.Read(value, ParentBits(country.roads.count)))
                throw Assert_t{"Can't get parent reference for road info record"};
            parentReference = value;
        }
        if (extensionFlags & ExtensionHasFourthLabels)
            ReadLabels(source, reader, fourthLabels, set, false, false);
        if (extensionFlags & ExtensionHasFifthLabels)
            ReadLabels(source, reader, fifthLabels, set, false, false);
        if ((flags & RoadHasEx2) && !reader.Read(ex2Flags, source.GetHeader().GetEx2Width()))
            throw Assert_t{"Can't get ex2 flags for road info record"};
        reader.Align();
    }
    if (ex2Flags & 1) {
        for (LabelLang_t* label : mainLabels.labels) {
            auto* main = dynamic_cast<RoadMainLabelLang_t*>(label);
            if (!main)
                throw Assert_t{"Unrecognized road label type"};
            main->twoPart = true;
        }
    }
}

void InfoTableRoadRecord_t::Write(UTL::bit_buffer& buffer, std::int64_t newOffset, std::uint32_t locationCount,
                                  std::uint32_t roadCount, const Header_t& newHeader)
{
    constexpr std::string_view Record = "road info record";
    newOffset_ = newOffset;
    buffer.Put(flags, 8);
    WriteFlaggedReferences(buffer, flags,
                           {{RoadHasFirstRoad, firstRoadTarget, roadCount},
                            {RoadHasSecondRoad, secondRoadTarget, roadCount},
                            {RoadHasLocation, locationTarget, locationCount}},
                           Record);
    for (const auto& [flag, list] :
         {std::pair{RoadHasMainLabels, &mainLabels}, std::pair{RoadHasSecondLabels, &secondLabels},
          std::pair{RoadHasThirdLabels, &thirdLabels}})
        if (flags & flag)
            WriteLabels(buffer, *list, newHeader, true);
    if (!(flags & RoadIsExtended))
        return;
    buffer.Put(extensionFlags, 3);
    if (extensionFlags & ExtensionHasParent) {
        if (!parentTarget)
            throw Assert_t{"Reference without a target in road info record"};
        buffer.Put(parentTarget->newIndex, ParentBits(roadCount));
    }
    if (extensionFlags & ExtensionHasFourthLabels)
        WriteLabels(buffer, fourthLabels, newHeader, false);
    if (extensionFlags & ExtensionHasFifthLabels)
        WriteLabels(buffer, fifthLabels, newHeader, false);
    if (flags & RoadHasEx2)
        buffer.Put(ex2Flags, newHeader.GetEx2Width());
    buffer.PadToByte(true);
}

// Area info records

void InfoTableAreaRecord_t::Read(const Source_t& source, const CountryRecord_t& country, const AreaRecord_t& area,
                                 LabelSet_t& set)
{
    const std::uint64_t position =
        InfoPosition(source, country.areaInfoBase, area.infoOffset, "Invalid offset while reading in area info record");
    BitReader_t reader{source, position, "Failed to initialize bit buffer while reading location info record"};
    std::uint32_t value = 0;
    if (!reader.Read(value, 8))
        throw Assert_t{"Can't read flags for area info record"};
    flags = static_cast<std::uint8_t>(value);
    constexpr const char* CornerFailures[] = {
        "Can't get NEC latitude for area info record", "Can't get NEC longitude for area info record",
        "Can't get SEC latitude for area info record", "Can't get SEC longitude for area info record"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!reader.Read(corners[i], country.coordinateWidth))
            throw Assert_t{CornerFailures[i]};
    }
    reader.Align();
    if (flags & AreaHasLabels)
        ReadLabels(source, reader, labels, set, true, false);
    if (flags & AreaHasParent) {
        if (!reader.Read(parentReference, ParentBits(country.areas.count)))
            throw Assert_t{"Can't get parent reference for area info record"};
    }
}

void InfoTableAreaRecord_t::Write(UTL::bit_buffer& buffer, std::int64_t newOffset, const Header_t& newHeader,
                                  const CountryRecord_t& newCountry)
{
    newOffset_ = newOffset;
    buffer.Put(flags, 8);
    for (const std::uint32_t corner : corners)
        buffer.Put(corner, newCountry.coordinateWidth);
    buffer.PadToByte(true);
    if (flags & AreaHasLabels)
        WriteLabels(buffer, labels, newHeader, true);
    if (flags & AreaHasParent) {
        const std::uint32_t width = ParentBits(newCountry.areas.count);
        // The parent is written as read, in the width of the new table: one that the width cannot hold would be
        // cut to another area.
        if (width < 32 && parentReference >> width != 0)
            throw Assert_t{"Parent area reference does not fit into the new area table"};
        buffer.Put(parentReference, width);
    }
    buffer.PadToByte(true);
}

// Table records

BitReader_t LocationBase_t::ReadBase(const Source_t& source, const CountryRecord_t::Table_t& table, std::uint32_t index,
                                     std::uint32_t offsetSize, std::string_view outOfRange, std::string_view noStart)
{
    if (index >= table.count)
        throw Assert_t{outOfRange};
    const std::uint64_t position =
        std::uint64_t{source.GetHeader().GetTableAreaOffset()} + table.offset + std::uint64_t{index} * table.recordSize;
    BitReader_t reader{source, position, noStart};
    std::uint32_t value = 0;
    if (!reader.Read(value, 16))
        throw Assert_t{"Can't get location id for location record"};
    locationId = static_cast<std::uint16_t>(value);
    if (!reader.ReadBytes(offsetSize, infoOffset))
        throw Assert_t{"Can't get info_offset for location record"};
    return reader;
}

void LocationRecord_t::Read(const Source_t& source, const CountryRecord_t& country, std::uint32_t index)
{
    BitReader_t reader = ReadBase(source, country.locations, index, country.GetLocationOffsetSize(),
                                  "Offset out of range while reading point location record",
                                  "Failed to initialize bit buffer while reading location record");
    for (std::uint32_t& position : positions) {
        if (!reader.Read(position, country.coordinateWidth))
            throw Assert_t{"Can't get position for location record"};
    }
}

void RoadRecord_t::Read(const Source_t& source, const CountryRecord_t& country, std::uint32_t index)
{
    ReadBase(source, country.roads, index, country.GetRoadOffsetSize(), "Offset out of range while reading road record",
             "Failed to initialize bit buffer while reading area loc record");
}

void AreaRecord_t::Read(const Source_t& source, const CountryRecord_t& country, std::uint32_t index)
{
    ReadBase(source, country.areas, index, country.GetAreaOffsetSize(), "Country record offset is out of range",
             "Failed to initialize bit buffer while reading area loc record");
}

std::int64_t RoadRecord_t::GetNewInfoOff() const
{
    if (!info)
        throw Assert_t{"NULL info pointer used in RoadRecord"};
    return info->GetNewOffset();
}

std::int64_t AreaRecord_t::GetNewInfoOff() const
{
    // Refused as a road refuses it, rather than followed into nothing.
    if (!info)
        throw Assert_t{"NULL info pointer used in AreaRecord"};
    return info->GetNewOffset();
}

void LocationBase_t::Write(UTL::bit_buffer& buffer, std::uint32_t infoBase, std::uint32_t offsetSize,
                           const Header_t& newHeader) const
{
    const std::int64_t newInfo = GetNewInfoOff();
    const std::int64_t offset = newInfo - newHeader.GetInfoAreaOffset() - infoBase;
    // An info record not written, or written before its base, has no offset to give; one wider than the offset
    // field would be cut and name another record. Both are refused, for roads and areas as for points.
    if (newInfo == -1 || offset < 0 || offset > UINT32_MAX)
        throw Assert_t{"Invalid location returned by GetNewInfoOff in location base"};
    if (ByteWidth(static_cast<std::uint32_t>(offset)) > offsetSize)
        throw Assert_t{"Road or area record info offset does not fit into calculated offset size!"};
    buffer.Put(locationId, 16);
    buffer.Put(static_cast<std::uint32_t>(offset), offsetSize * 8);
    buffer.PadToByte(true);
}

void LocationRecord_t::Write(UTL::bit_buffer& buffer, const CountryRecord_t& country, const Header_t& newHeader) const
{
    const std::int64_t newInfo = info ? info->GetNewOffset() : -1;
    const std::int64_t offset = newInfo - newHeader.GetInfoAreaOffset() - country.locationInfoBase;
    // A point without a written info record has no offset to give, as a road or an area has none.
    if (newInfo == -1 || offset < 0 || offset > UINT32_MAX)
        throw Assert_t{"Invalid location returned by GetNewInfoOff in location base"};
    if (ByteWidth(static_cast<std::uint32_t>(offset)) > country.GetLocationOffsetSize())
        throw Assert_t{"Location record info offset does not fit into calculated offset size!"};
    buffer.Put(locationId, 16);
    buffer.Put(static_cast<std::uint32_t>(offset), country.GetLocationOffsetSize() * 8);
    for (const std::uint32_t position : positions)
        buffer.Put(position, country.coordinateWidth);
    buffer.PadToByte(true);
}

} // namespace trf
