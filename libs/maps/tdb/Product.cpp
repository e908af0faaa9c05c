#include "tdb/Product.h"

#include "glo/Encoding.h"
#include "glo/bin/record.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "tdb/Errors.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"
#include "tdb/Strings.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace tdb {

namespace {

constexpr char HeaderRecord = 'P';

constexpr std::uint32_t MisnumberedProductId = 0x002C0000;
constexpr std::uint32_t GlobalMapProductId = 0x07F90001;
constexpr std::uint32_t OldBaseMapProductId = 0x00020001;
constexpr std::uint8_t OldBaseMapDetailBits = 24;

/// Format versions from this one on are of a later program.
constexpr std::uint16_t FirstUnsupportedFormatVersion = 500;

constexpr double SemicirclesPerDegree = 2147483648.0 / 180.0;
constexpr double DefaultReferenceLatitude = 35.0;
/// A box at least this high is projected around the default latitude.
constexpr std::uint32_t MaxCenteredHeight = 1u << 29;

/// Shown when a description file names no copyright of its own.
constexpr std::wstring_view DefaultCopyright = L"Copyright Velmor Ltd. or its subsidiaries. All rights reserved.";

/// Products of the oldest header form name neither their family nor their version: {name, family, version}.
/// The rows would be the maker's own list of its first products: nothing that we read gives them and no product
/// that we know needs them, so the table is empty and every header of that form is refused. A name missing from
/// the table is a bad installation of that one product, not a fault of this program.
struct LegacyProduct_t {
    std::string_view name;
    std::wstring_view familyName;
    std::uint16_t version;
};
constexpr std::array<LegacyProduct_t, 0> LegacyProducts{};

/// The product versions of the oldest products whose table row gives none, by the year of their file.
constexpr int FirstLegacyYear = 1998;
constexpr std::uint16_t FirstLegacyVersion = 200;

/// Whether a record has more data to read: the optional groups of the header follow one another.
bool HasMore(bin::istream& record)
{
    return record && record.Peek() >= 0;
}

/// The decimal number at the start of a tile's file name, after any blanks; none without a digit there, or beyond
/// 32 bits.
glo::Optional_t<std::uint32_t> ReadTileNumber(std::wstring_view stem)
{
    std::size_t at = 0;
    while (at < stem.size() && std::iswspace(stem[at]))
        ++at;
    if (at == stem.size() || !std::iswdigit(stem[at]))
        return {};
    std::uint64_t number = 0;
    for (; at < stem.size() && std::iswdigit(stem[at]); ++at) {
        number = number * 10 + static_cast<std::uint64_t>(stem[at] - L'0');
        if (number > std::numeric_limits<std::uint32_t>::max())
            return {};
    }
    return static_cast<std::uint32_t>(number);
}

double ToDegrees(std::int32_t semicircles)
{
    return semicircles / SemicirclesPerDegree;
}

} // namespace

Product_t::Product_t(std::uint32_t productId)
    : productId_(productId), name_(win::ResourceString_t{strings::NoMap}.GetText())
{
}

Product_t::Product_t(const InstalledProduct_t& installed)
    : directory_(installed.directory),
      baseMapPath_(installed.baseMapPath),
      descriptionFilePath_(installed.tdbPath),
      notice_(installed.notice),
      startupLogos_(installed.startupLogos),
      aboutLogos_(installed.aboutLogos),
      isNT_(installed.isNT),
      origin_(installed.origin),
      mapLogosPath_(installed.mapLogosPath),
      onOtherDrive_(static_cast<std::uint8_t>(installed.onOtherDrive)),
      name_(installed.name),
      isPartial_(installed.isPartial)
{
}

void Product_t::ReadProductHeader(bin::istream& file)
{
    bin::oldrecord_t header;
    bin::ReadOldRecord(file, header);
    if (!file)
        throw BadProductInstallation_t{name_, L"The description file ends before its product header"};
    if (header.GetType() != HeaderRecord)
        throw BadProductInstallation_t{name_, L"The description file starts with a record of type " +
                                                  std::to_wstring(static_cast<unsigned char>(header.GetType())) +
                                                  L", not with its product header"};

    // Texts are decoded once the code page, which comes later, is known.
    std::string name;
    header >> productId_ >> formatVersion_ >> name;
    if (!header)
        throw BadProductInstallation_t{name_, L"The product header ends before its id, format version and name"};
    if (productId_ == MisnumberedProductId)
        ++productId_;
    if (formatVersion_ >= FirstUnsupportedFormatVersion)
        throw UnsupportedFormatVersion_t{L"Product " + std::to_wstring(productId_) + L" is of format version " +
                                         std::to_wstring(formatVersion_) + L", expected one below " +
                                         std::to_wstring(FirstUnsupportedFormatVersion)};

    std::string familyName;
    if (HasMore(header)) {
        header >> productVersion_ >> familyName;
    } else {
        const auto* legacy = std::ranges::find(LegacyProducts, std::string_view{name}, &LegacyProduct_t::name);
        if (legacy == LegacyProducts.end())
            throw BadProductInstallation_t{glo::ToWide(name, glo::DefaultCodePage),
                                           L"The product header names no family or version, and no older product "
                                           L"has its name"};
        familyName = glo::ToNarrow(legacy->familyName, glo::DefaultCodePage);
        if (legacy->version / 100 != 0) {
            productVersion_ = legacy->version;
        } else {
            const int year = fileTime_.ToUtcTm().tm_year + 1900;
            if (year != FirstLegacyYear && year != FirstLegacyYear + 1)
                throw glo::Exception_t{L"The description file of the older product dates from " +
                                       std::to_wstring(year) + L", expected " + std::to_wstring(FirstLegacyYear) +
                                       L" or " + std::to_wstring(FirstLegacyYear + 1)};
            productVersion_ = static_cast<std::uint16_t>(FirstLegacyVersion + (year - FirstLegacyYear));
        }
    }
    if (HasMore(header)) {
        std::uint8_t reserved = 0;
        std::uint32_t ignored = 0;
        header >> reserved >> optionByte_ >> optionFlag1_ >> optionFlag2_ >> optionFlag3_ >> optionFlag4_ >> ignored;
    }
    if (HasMore(header))
        header >> optionByte2_;
    else if (productId_ == OldBaseMapProductId)
        optionByte2_ = OldBaseMapDetailBits;
    if (HasMore(header)) {
        bool modeSwitch = false;
        if (header >> levelFlag_ >> modeSwitch)
            mode_ = modeSwitch ? 0 : 2;
        header >> optionFlag5_;
        BoundingBox_t edges;
        header >> edges.north >> edges.east >> edges.south >> edges.west;
        // Only all four edges make the stated bounds: a group cut short inside them leaves the bounds empty, where
        // the edges read and a 0 for each missing one would make a box that is not the product's, and the map's own
        // bounds then serve instead. An edge beyond a pole makes no box: `ToGeoBox` throws `glo::OutOfRange_t`, and
        // the product directory passes the file over as damaged, as it does a header cut short.
        if (header && (edges.north != 0 || edges.east != 0 || edges.south != 0 || edges.west != 0))
            statedBounds_ = edges.ToGeoBox();
    }
    if (HasMore(header)) {
        std::uint32_t codePage = codePage_;
        if (header >> codePage)
            codePage_ = codePage;
    }

    name_ = productId_ == GlobalMapProductId ? win::ResourceString_t{strings::GlobalMap}.GetText()
                                             : glo::ToWide(name, codePage_);
    familyName_ = glo::ToWide(familyName, codePage_);
    file.SetCodePage(codePage_);

    if (HasMore(header)) {
        std::uint32_t detailNumber = 0;
        if (header >> detailNumber)
            detailNumber_ = static_cast<std::int32_t>(detailNumber);
    }
    bool reservedFlag = false;
    std::uint32_t reservedNumber = 0;
    if (HasMore(header))
        header >> reservedFlag;
    if (HasMore(header))
        header >> reservedFlag >> reservedFlag;
    if (HasMore(header))
        header >> reservedNumber >> reservedNumber;
    if (HasMore(header))
        header >> reservedFlag >> reservedNumber >> reservedNumber;
    if (HasMore(header)) {
        std::uint16_t code = 0;
        if (header >> code && code != 0)
            productCode_ = code;
    }
    if (HasMore(header))
        header >> optionFlag9_;
}

void Product_t::ReadDescriptionFile(bin::istream& file)
{
    if (win::FoundFile_t found{descriptionFilePath_}; !descriptionFilePath_.empty() && found.IsFound())
        fileTime_ = found.GetLastWriteTime();

    ReadProductHeader(file);
    regions_->SetProductId(productId_);

    for (int type = file.Peek(); type >= 0; type = file.Peek()) {
        const std::int64_t offset = file.TellG();
        switch (type) {
        case 'B':
        case 'L':
            regions_->Read(file);
            break;
        case 'C':
        case 'D':
            if (!copyright_.IsEmpty())
                throw BadProductInstallation_t{name_,
                                               L"A second copyright record at offset " + std::to_wstring(offset)};
            copyright_.Read(file);
            break;
        case 'R':
            regionNames_.Read(file);
            break;
        case 'S':
            subRegionNames_.Read(file);
            break;
        case 'T':
            signature_.Read(file);
            break;
        default: {
            bin::oldrecord_t ignored;
            bin::ReadOldRecord(file, ignored);
        }
        }
        // A record cut short is a damaged file, not its end: the product would lack what the rest holds.
        if (!file)
            throw BadProductInstallation_t{name_,
                                           L"A record from offset " + std::to_wstring(offset) + L" on is cut short"};
    }
    regionBounds_ = regions_->GetLeafBounds();
    if (copyright_.IsEmpty())
        copyright_.Add(std::wstring{DefaultCopyright});
}

void Product_t::ReadHeader(bin::istream& cache, const std::wstring& defaultBaseMap)
{
    cache.SetCodePage(glo::Utf8CodePage);
    onOtherDrive_ = 1;
    optionFlag1_ = optionFlag2_ = optionFlag3_ = true;
    optionFlag4_ = false;
    optionByte2_ = 0;
    isPartial_ = false;
    optionFlag5_ = false;
    detailNumber_ = 10000;
    optionFlag9_ = false;
    isCardProduct_ = true;

    std::uint32_t isNT = 0;
    std::uint32_t origin = 0;
    std::uint32_t mode = 0;
    BoundingBox_t stated;
    BoundingBox_t regions;
    bool reserved = false;
    std::uint32_t codePage = 0;
    std::uint16_t metaDataKind = 0;
    cache >> name_ >> productId_ >> productVersion_ >> isNT >> origin >> mode;
    cache >> stated.north >> stated.east >> stated.south >> stated.west;
    cache >> regions.north >> regions.east >> regions.south >> regions.west;
    cache >> reserved >> levelFlag_ >> reserved >> codePage;
    if (cache)
        codePage_ = codePage;
    cache >> directory_ >> baseMapPath_ >> optionByte_ >> metaDataKind;
    if (!cache)
        return;

    std::unique_ptr<SondrelMetaDataIntf_t> metaData;
    if (metaDataKind == 1)
        metaData = std::make_unique<OldSondrelMetaData_t>();
    else if (metaDataKind == 2)
        metaData = std::make_unique<SondrelMetaData_t>();
    if (metaData) {
        metaData->Read(cache);
        if (!cache)
            return;
        sondrelMetaData_.reset(metaData.release());
    }

    std::uint32_t count = 0;
    if (!(cache >> count) || !cache.Require(count))
        return;
    Copyright_t copyright;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::wstring text;
        if (!(cache >> text))
            return;
        copyright.Add(std::move(text));
    }
    // A box beyond a pole is a damaged header as much as a cut one: nothing held is stored.
    geo::Box_t statedBounds;
    geo::Box_t regionBounds;
    try {
        statedBounds = stated.ToGeoBox();
        regionBounds = regions.ToGeoBox();
    } catch (const glo::OutOfRange_t&) {
        return;
    }
    copyright_ = std::move(copyright);
    isNT_ = static_cast<std::int32_t>(isNT);
    origin_ = static_cast<std::int32_t>(origin);
    mode_ = static_cast<std::int32_t>(mode);
    statedBounds_ = statedBounds;
    regionBounds_ = regionBounds;
    if ((origin_ == 3 || origin_ == 5) && baseMapPath_.empty())
        baseMapPath_ = defaultBaseMap;
}

geo::Box_t Product_t::GetBounds(const glo::Optional_t<geo::Box_t>& openMapBounds) const
{
    if (!statedBounds_.IsEmpty())
        return statedBounds_;
    return openMapBounds.Get();
}

double Product_t::GetReferenceLatitude(const glo::Optional_t<geo::Box_t>& openMapBounds) const
{
    const glo::Lock_t lock{referenceLatitude_.mutex};
    if (referenceLatitude_.value)
        return *referenceLatitude_.value;

    double latitude = DefaultReferenceLatitude;
    if (const auto setting = GetProjectionAngleSetting()) {
        latitude = *setting;
    } else {
        geo::Box_t box;
        // Stated bounds serve whether or not a map is open: the latitude is kept for the product's life, and
        // must not hang on whether the first caller had a map at hand.
        if (!regionBounds_.IsEmpty())
            box = regionBounds_;
        else if (!statedBounds_.IsEmpty() || openMapBounds)
            box = GetBounds(openMapBounds);
        if (!box.IsEmpty() && box.GetHeight() < MaxCenteredHeight) {
            latitude = ToDegrees(box.GetCenter().GetLatitude());
            // A product that reaches far north in the Americas is projected around the middle of its
            // southern part.
            const double north = ToDegrees(box.GetNorth());
            const double south = ToDegrees(box.GetSouth());
            if (ToDegrees(box.GetEast()) < -40 && ToDegrees(box.GetWest()) > -175 && north > 55 && south < 55)
                latitude = south + (55 - south) / 2;
        }
    }
    referenceLatitude_.value = latitude;
    return latitude;
}

glo::Optional_t<std::uint8_t> Product_t::GetProjectionAngleSetting() const
{
    return ProductSettings_t::Instance().GetProjectionAngle(productId_);
}

bool ExceedsDisplaySize(const ScreenRect_t& rect, const glo::Optional_t<std::int32_t>& width,
                        const glo::Optional_t<std::int32_t>& height)
{
    return width && height && (rect.width > static_cast<float>(*width) || rect.height > static_cast<float>(*height));
}

ScreenRect_t FitToDisplaySize(const ScreenRect_t& rect, const glo::Optional_t<std::int32_t>& width,
                              const glo::Optional_t<std::int32_t>& height)
{
    if (!width || !height)
        return rect;
    ScreenRect_t fitted = rect;
    fitted.width = std::min(rect.width, static_cast<float>(*width));
    fitted.height = std::min(rect.height, static_cast<float>(*height));
    fitted.x += (rect.width - fitted.width) / 2;
    fitted.y += (rect.height - fitted.height) / 2;
    return fitted;
}

bool Product_t::ExceedsDisplaySize(const ScreenRect_t& rect) const
{
    return tdb::ExceedsDisplaySize(rect, displayWidth_, displayHeight_);
}

ScreenRect_t Product_t::FitToLogoSize(const ScreenRect_t& rect) const
{
    return FitToDisplaySize(rect, displayWidth_, displayHeight_);
}

InstalledTiles_t GetInstalledTiles(std::uint32_t productId)
{
    // Only the update notice asks, on the user-interface thread; the lock costs nothing next to the listing of a
    // folder, and keeps a caller on another thread from finding the map half filled.
    static std::mutex mutex;
    static std::map<std::uint32_t, InstalledTiles_t> installed;

    const std::lock_guard lock{mutex};
    if (const auto found = installed.find(productId); found != installed.end())
        return found->second;

    // The entry is kept only once the product is found. One made before the lookup would answer every later call
    // with no tiles for as long as the program runs, though the directory that had no products is built again on
    // the next call, and a product it lacks is better told as missing than as installed without tiles.
    const Product_t& product = ProductDir_t::Instance().GetProduct(productId);
    InstalledTiles_t entry;
    entry.complete = !product.IsPartial();
    if (product.IsPartial()) {
        for (win::FoundFile_t file{win::WithTrailingSlash(product.GetDirectory()) + L"*.img"}; file.IsFound();
             file.FindNext()) {
            const std::wstring name = file.GetName();
            if (const auto number = ReadTileNumber(std::wstring_view{name}.substr(0, name.size() - 4)))
                entry.tiles.insert(*number);
        }
    }
    return installed.emplace(productId, std::move(entry)).first->second;
}

} // namespace tdb
