#include "zgb/ZjxOverlay.h"

#include "gdi/DibSection.h"
#include "gdi/Exception.h"
#include "gdi/image/ImageCodec.h"
#include "geo/Streams.h"
#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/ReadOnlyFile.h"
#include "glo/win/SafeFile.h"
#include "zgb/Folders.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <iterator>

namespace zgb {
namespace {

constexpr std::uint16_t FirstPlainBoxVersion = 144;

void ReadBounds(ReadContext_t& context, geo::Box_t& box)
{
    if (context.GetStoreVersion() < FirstPlainBoxVersion)
        ReadBoxWithAlt(context, box);
    else
        ReadBox(context, box);
}

bool IsConfinedBelowApplicationData(std::wstring_view name)
{
    return ConfineName(GetApplicationDataFolder(), name).IsPresent();
}

} // namespace

ZjxOverlayData_t::ZjxOverlayData_t(const std::wstring& filePath_, const std::wstring& identifier_,
                                   const std::wstring& first_, const std::wstring& second_, const std::wstring& third_,
                                   std::int16_t fileValue_, const geo::Box_t& bounds_,
                                   const std::map<std::uint32_t, ZjxLevelDescription_t>& levels_,
                                   const std::map<std::uint32_t, ZjxTileSetDescription_t>& tileSets_,
                                   std::int32_t fileNumber_, bool flag2_, std::int32_t tileCount_,
                                   std::int32_t presentCount_, std::int32_t failedCount_, bool flag3_,
                                   std::int32_t fileValue2_)
    : identifier(identifier_),
      first(first_),
      second(second_),
      third(third_),
      fileValue(fileValue_),
      bounds(bounds_),
      levels(levels_),
      tileSets(tileSets_),
      tilesHaveTexts(false),
      fileNumber(fileNumber_),
      flag2(flag2_),
      filePath(filePath_),
      tileCount(tileCount_),
      presentCount(presentCount_),
      failedCount(failedCount_),
      flag3(flag3_),
      fileValue2(fileValue2_)
{
    if (presentCount + failedCount < tileCount)
        tileState = SomeTilesMissing;
    else if (failedCount > 0)
        tileState = SomeTilesFailed;
    else
        tileState = AllTilesPresent;
}

ZjxOverlayData_t::ZjxOverlayData_t(const OverlayData100to143_t& old)
    : tileFolder(old.folder), time(old.time), tileState(old.flag ? AllTilesPresent : TileFileMissing)
{
    glo::Assert(old.fileDescription.IsPresent());
    for (const std::wstring& name : old.itemNames)
        tileIds.push_back(glo::ToNarrow(name, glo::AsciiCodePage));
    const FileDescription100to143_t& file = *old.fileDescription;
    identifier = file.identifier;
    first = file.first;
    second = file.second;
    third = file.third;
    fileValue = file.fileValue;
    bounds = file.bounds;
    for (const auto& [key, level] : file.levels)
        levels[key] = {level.first, level.second, level.third, static_cast<std::int32_t>(level.key)};
    for (const auto& [key, set] : file.tileSets) {
        ZjxTileSetDescription_t& description = tileSets[key];
        description.first = set.first;
        description.key = set.key;
        description.bounds = set.bounds;
        description.third = set.third;
        description.time = set.time;
        std::copy(std::begin(set.values), std::end(set.values), std::begin(description.values));
        description.bytes = set.bytes;
    }
}

void ZjxOverlayData_t::DeleteTileFolder() const
{
    try {
        if (tileFolder.empty())
            return;
        // Only a folder below the application data folder goes: a name that leads out of it, or that names the
        // folder itself, is not the overlay's own.
        const auto folder = ConfineName(GetApplicationDataFolder(), tileFolder);
        if (folder && win::IsDirectory(*folder) && win::IsDirectoryTreeEmpty(*folder))
            win::DeleteDirectory(*folder);
    } catch (...) {
        // Removing the empty folder is best effort: an overlay's removal does not fail for it.
    }
}

void ZjxOverlayData_t::DeleteFileCopy() const
{
    try {
        // Only the program's own copy goes: a path elsewhere is a file of the user's, which an overlay never owns.
        if (filePath && IsBelowApplicationData(*filePath))
            win::DeleteFile(*filePath);
    } catch (...) {
        // Removing the copy is best effort: an overlay's removal does not fail for it.
    }
}

void ZjxOverlayData_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    const std::uint16_t version = context.GetStoreVersion();
    ZjxOverlayData_t read;
    const auto tiles = stream.Get<std::uint32_t>();
    if (!RequireCount(context, tiles))
        return;
    for (std::uint32_t i = 0; i < tiles && context.IsGood(); ++i)
        read.tileIds.push_back(ReadNarrowText(context));
    read.tileFolder = ReadText(context);
    read.identifier = ReadText(context);
    read.first = ReadText(context);
    read.second = ReadText(context);
    read.third = ReadText(context);
    stream >> read.fileValue;
    ReadBounds(context, read.bounds);
    const auto levelCount = stream.Get<std::uint32_t>();
    if (!RequireCount(context, levelCount, 7))
        return;
    for (std::uint32_t i = 0; i < levelCount && context.IsGood(); ++i) {
        ZjxLevelDescription_t level;
        level.first = ReadKeyNameText(context);
        level.second = ReadKeyNameText(context);
        level.third = ReadKeyNameText(context);
        stream >> level.value;
        read.levels[static_cast<std::uint32_t>(level.value)] = level;
    }
    const auto setCount = stream.Get<std::uint32_t>();
    // The smallest tile set has an empty box and no bytes: eight 32-bit values and the box's flag.
    if (!RequireCount(context, setCount, 33))
        return;
    for (std::uint32_t i = 0; i < setCount && context.IsGood(); ++i) {
        ZjxTileSetDescription_t set;
        stream >> set.first >> set.key;
        ReadBounds(context, set.bounds);
        stream >> set.third;
        const auto seconds = stream.Get<std::uint32_t>();
        // A time out of range is a bad record like any other, refused with the store's own error, which its
        // readers catch, rather than with a range error that would end the receive that reads it.
        if (seconds > static_cast<std::uint32_t>(glo::Time_t::MaxSeconds))
            context.Fail();
        else if (seconds != 0)
            set.time = glo::Time_t{static_cast<std::int64_t>(seconds)};
        stream >> set.values[0] >> set.values[1] >> set.values[2];
        const auto byteCount = stream.Get<std::uint32_t>();
        if (!RequireCount(context, byteCount))
            return;
        const glo::Bytes_t bytes = stream.ReadBytes(byteCount);
        set.bytes.assign(bytes.begin(), bytes.end());
        read.tileSets[set.key] = set;
    }
    read.tileState = stream.Get<bool>() ? AllTilesPresent : TileFileMissing;
    ReadOptionalTime(context, read.time);
    if (version >= 131)
        stream >> read.tilesHaveTexts;
    if (version >= 133)
        ReadOptional(context, read.narrowText, [&](std::string& value) { value = ReadNarrowText(context); });
    if (version >= 134) {
        stream >> read.fileNumber >> read.flag2;
        ReadOptional(context, read.number);
        ReadOptionalText(context, read.wideText);
    }
    if (version >= 135)
        stream >> read.tileState;
    if (version >= 136)
        ReadOptionalKeyNameText(context, read.filePath);
    if (version >= 137)
        stream >> read.tileCount >> read.presentCount >> read.failedCount;
    if (version >= 140)
        stream >> read.flag3 >> read.fileValue2;
    if (!context.IsGood())
        return;
    // The tile folder and the file copy are deleted when the overlay's erase is discarded: a store file may name only
    // the program's own.
    if ((!read.tileFolder.empty() && !IsConfinedBelowApplicationData(read.tileFolder)) ||
        (read.filePath && !IsBelowApplicationData(*read.filePath))) {
        context.Fail();
        return;
    }
    *this = std::move(read);
}

ZjxTile_t::ZjxTile_t(const GroundOverlay100to143_t& old)
    : imageBounds(old.imageBounds), clipBounds(old.clipBounds), fileName_(old.imagePath), kind_(old.imageState)
{
    glo::Assert(old.tilePart.IsPresent());
    const TilePart100to143_t& part = *old.tilePart;
    fileSize = old.imageFileSize;
    value = part.value;
    number = part.number;
    width = part.width;
    height = part.height;
    text = glo::ToUtf8(part.text);
    currentBounds = part.tileBounds.Intersection(clipBounds);
}

const std::wstring& ZjxTile_t::GetPath()
{
    if (!fullPath_.empty())
        return fullPath_;
    glo::Assert(!fileName_.empty());
    fullPath_ = GetApplicationDataFolder() + fileName_;
    return fullPath_;
}

bool ZjxTile_t::IsAvailable()
{
    if (available_)
        return true;
    available_ = kind_ == Prepared && win::IsFile(GetPath());
    return available_;
}

void ZjxTile_t::UpdateFileSize()
{
    if (IsAvailable() && fileSize == 0)
        fileSize = win::GetFileSize(GetPath());
}

void ZjxTile_t::SetKind(std::int32_t kind)
{
    kind_ = kind;
    if (kind == Prepared)
        Prepare();
}

void ZjxTile_t::Prepare()
{
    kind_ = Prepared;
    try {
        if (!clipBounds.IsEmpty())
            Crop();
        UpdateFileSize();
        StripImagePrefix(GetPath());
    } catch (...) {
        // Any failure of the preparation marks the overlay as not prepared, which its state tells.
        kind_ = PrepareFailed;
    }
}

void ZjxTile_t::Crop()
{
    try {
        if (imageBounds.IsEmpty())
            imageBounds = currentBounds;
        const geo::Box_t cut = clipBounds.Intersection(imageBounds);
        // A clip that misses the image would leave no pixel: the image is kept whole, as for any cut that fails.
        if (cut == imageBounds || cut.IsEmpty())
            return;
        gdi::DibSection_t image{GetPath()};
        const double imageWidth = image.GetWidth();
        const double imageHeight = image.GetHeight();
        const double fx = static_cast<double>(cut.GetWidth()) / imageBounds.GetWidth();
        const double fy = static_cast<double>(cut.GetHeight()) / imageBounds.GetHeight();
        double left = 0;
        double top = 0;
        if (cut.GetWest() != imageBounds.GetWest())
            left = 1 - static_cast<double>(imageBounds.GetEast() - cut.GetEast()) / imageBounds.GetWidth() - fx;
        if (cut.GetNorth() != imageBounds.GetNorth())
            top = 1 + static_cast<double>(imageBounds.GetSouth() - cut.GetSouth()) / imageBounds.GetHeight() - fy;
        double x = left * imageWidth;
        double y = top * imageHeight;
        double w = fx * imageWidth;
        double h = fy * imageHeight;
        if (w > 0 && w < 1) {
            w = 1;
            if (x + 1 > imageWidth)
                x = imageWidth - 1;
        }
        if (h > 0 && h < 1) {
            h = 1;
            if (y + 1 > imageHeight)
                y = imageHeight - 1;
        }
        if (x < 0 || y < 0 || x + w > imageWidth || y + h > imageHeight)
            return;
        image.Crop(
            gdi::RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
        image.SaveFile(GetPath(), gdi::ImageFormat_t::Jpeg);
        currentBounds = cut;
        width = static_cast<std::uint16_t>(image.GetWidth());
        height = static_cast<std::uint16_t>(image.GetHeight());
    } catch (...) {
        // An image that cannot be cropped keeps its bounds, and the overlay shows it whole.
    }
}

void ZjxTile_t::StripImagePrefix(const std::wstring& path)
{
    const std::unique_ptr<std::istream> file = win::OpenInputStream(path);
    if (!*file)
        throw gdi::BadImageStream_t{path};
    const std::string bytes{std::istreambuf_iterator<char>{*file}, std::istreambuf_iterator<char>{}};
    if (bytes.size() <= 1)
        throw gdi::BadImageStream_t{path};
    if (!win::IsFile(path) || bytes.size() != win::GetFileSize(path))
        throw gdi::BadImageStream_t{path};
    // Written beside the image and renamed over it, so that a failure leaves the image as it was.
    win::WriteFileSafely(path, std::string_view{bytes}.substr(2));
}

void ZjxTile_t::SetFileName(const std::wstring& name)
{
    fileName_ = name;
    relative_ = true;
    fullPath_.clear();
}

void ZjxTile_t::ReadOld(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    stream.SetCodePage(glo::Utf8CodePage);
    ZjxTile_t read;
    read.relative_ = stream.Get<bool>();
    const std::wstring name = ReadText(context);
    stream >> read.kind_;
    read.fileSize = stream.Get<std::uint32_t>();
    stream >> read.value >> read.number >> read.width >> read.height;
    read.text = ReadNarrowText(context);
    ReadBoxWithAlt(context, read.currentBounds);
    ReadBoxWithAlt(context, read.imageBounds);
    ReadBoxWithAlt(context, read.clipBounds);
    if (!context.IsGood())
        return;
    // Preparing a tile rewrites its file: only files of the program's own may be named.
    if (read.relative_ ? !IsConfinedBelowApplicationData(name) : !IsBelowApplicationData(name)) {
        context.Fail();
        return;
    }
    if (read.relative_)
        read.fileName_ = name;
    else
        read.fullPath_ = name;
    *this = std::move(read);
}

} // namespace zgb
