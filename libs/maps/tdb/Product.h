#pragma once

#include "geo/Box.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "glo/Time.h"
#include "glo/bin/istream.h"
#include "tdb/InstalledProduct.h"
#include "tdb/ProductRecords.h"
#include "tdb/RegionDir.h"
#include "tdb/SondrelMetaData.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tdb {

/// A rectangle of the screen, in pixels.
struct ScreenRect_t {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const ScreenRect_t&, const ScreenRect_t&) = default;
};

/// A display size counts only with both a width and a height. Whether the rectangle is wider or higher than it.
bool ExceedsDisplaySize(const ScreenRect_t& rect, const glo::Optional_t<std::int32_t>& width,
                        const glo::Optional_t<std::int32_t>& height);
/// The rectangle shrunk about its centre to at most the display size, when there is one.
ScreenRect_t FitToDisplaySize(const ScreenRect_t& rect, const glo::Optional_t<std::int32_t>& width,
                              const glo::Optional_t<std::int32_t>& height);

/// One map product: what its installation says, and what its description file holds. Built, filled once by
/// `ReadDescriptionFile` or `ReadHeader`, then only read and copied. Copies share the regions, and any thread
/// may read a copy.
class Product_t {
public:
    /// A description file of a format version this program cannot read.
    GLO_EXCEPTION(UnsupportedFormatVersion_t, glo::Exception_t);

    /// Everything at its default; the name is "No Map". Id 0 is the product that stands for no map.
    explicit Product_t(std::uint32_t productId);

    /// The values of the installation; the id is 0 until the description file is read.
    explicit Product_t(const InstalledProduct_t& installed);

    /// Reads a whole description file. Throws `BadProductInstallation_t` for one that does not start with a
    /// product header, `UnsupportedFormatVersion_t` for one too new, and `glo::Exception_t` for a damaged
    /// record. The product is then partly filled.
    void ReadDescriptionFile(bin::istream& file);

    /// Reads the header of a product that a memory card's product cache describes. A stream that fails ends
    /// it silently, and leaves the product partly filled.
    void ReadHeader(bin::istream& cache, const std::wstring& defaultBaseMap);

    /// The bounds that the description file states, else those of the open map of the product, which must
    /// then be given. The caller passes the map's box rather than the map: the map layer lies above this one.
    geo::Box_t GetBounds(const glo::Optional_t<geo::Box_t>& openMapBounds) const;

    /// The latitude in degrees on which the product's projection is based: the user's setting, else the middle
    /// of the product's bounds, else 35. Computed once.
    double GetReferenceLatitude(const glo::Optional_t<geo::Box_t>& openMapBounds = {}) const;

    /// The "ProjectionAngle" setting of the product, when it is below 90.
    glo::Optional_t<std::uint8_t> GetProjectionAngleSetting() const;

    const std::wstring& GetDirectory() const { return directory_; }
    const std::wstring& GetBaseMapPath() const { return baseMapPath_; }
    const std::wstring& GetDescriptionFilePath() const { return descriptionFilePath_; }
    const glo::Optional_t<Notice_t>& GetNotice() const { return notice_; }
    const std::vector<std::wstring>& GetStartupLogos() const { return startupLogos_; }
    const std::vector<std::wstring>& GetAboutLogos() const { return aboutLogos_; }
    std::int32_t GetFormatNumber() const { return isNT_; }
    std::int32_t GetOrigin() const { return origin_; }
    const glo::Optional_t<std::wstring>& GetMapLogosPath() const { return mapLogosPath_; }
    bool IsOnOtherDrive() const { return onOtherDrive_ != 0; }
    std::uint32_t GetProductId() const { return productId_; }
    std::uint16_t GetFamilyId() const { return static_cast<std::uint16_t>(productId_ >> 16); }
    std::uint16_t GetFormatVersion() const { return formatVersion_; }
    const std::wstring& GetName() const { return name_; }
    const RegionDir_t& GetRegions() const { return *regions_; }
    const std::wstring& GetFamilyName() const { return familyName_; }
    std::uint16_t GetProductVersion() const { return productVersion_; }
    const Copyright_t& GetCopyright() const { return copyright_; }
    const RegionNames_t& GetRegionNames() const { return regionNames_; }
    const SubRegionNames_t& GetSubRegionNames() const { return subRegionNames_; }
    const Signature_t& GetSignature() const { return signature_; }
    bool IsPartial() const { return isPartial_; }
    std::int32_t GetMode() const { return mode_; }
    const geo::Box_t& GetStatedBounds() const { return statedBounds_; }
    const geo::Box_t& GetRegionBounds() const { return regionBounds_; }
    glo::CodePage_t GetCodePage() const { return codePage_; }
    std::int32_t GetDetailNumber() const { return detailNumber_; }
    glo::Time_t GetFileTime() const { return fileTime_; }
    const glo::Optional_t<std::uint16_t>& GetProductCode() const { return productCode_; }
    const SondrelMetaDataIntf_t* GetSondrelMetaData() const { return sondrelMetaData_.get(); }
    bool IsCardProduct() const { return isCardProduct_; }

    // The display options of the header, under the names that their users give them.
    std::uint8_t GetOptionByte() const { return optionByte_; }
    std::uint8_t GetDetailThreshold() const { return optionByte_; }
    std::uint8_t GetMinimumDetailBits() const { return optionByte_; }
    /// Whether the base map's areas, lines and points are kept and searched under the product's maps.
    bool KeepsBaseMapAreas() const { return optionFlag1_; }
    bool KeepsBaseMapLines() const { return optionFlag2_; }
    bool KeepsBaseMapPoints() const { return optionFlag3_; }
    /// The product's own maps are drawn unclipped, and the base map is always searched.
    bool IsUnclipped() const { return optionFlag4_; }
    bool AlwaysSearchesBaseMap() const { return optionFlag4_; }
    std::uint8_t GetOptionByte2() const { return optionByte2_; }
    /// The visibility of the product's maps is computed by layering.
    bool IsLayered() const { return levelFlag_; }
    // The mode: 0 or 2 from a description file, a number of its own from a card.
    std::int32_t GetChartKind() const { return mode_; }
    std::int32_t GetLayeringKind() const { return mode_; }
    std::int32_t GetProductTypeCode() const { return mode_; }
    std::int32_t GetKind() const { return origin_; }
    std::int32_t GetStorageKind() const { return origin_; }
    /// Tiles are checked for detail before they are drawn: their folder is on another file system.
    bool ChecksDetail() const { return onOtherDrive_ != 0; }
    bool GetOptionFlag5() const { return optionFlag5_; }
    bool GetOptionFlag9() const { return optionFlag9_; }
    /// The description file gives none of these.
    bool KeepsRoutingOut() const { return false; }
    bool IsUnfilled() const { return false; }
    bool HasElevationData() const { return false; }

    /// The largest part of the screen that the product's maps may cover, when it names one.
    const glo::Optional_t<std::int32_t>& GetDisplayWidth() const { return displayWidth_; }
    const glo::Optional_t<std::int32_t>& GetDisplayHeight() const { return displayHeight_; }
    /// Whether the rectangle is wider or higher than the display size; false without one.
    bool ExceedsDisplaySize(const ScreenRect_t& rect) const;
    /// The rectangle shrunk about its centre to the display size, when there is one.
    ScreenRect_t FitToLogoSize(const ScreenRect_t& rect) const;

private:
    /// Copies start without a cached value. The map's drawing threads each hold copies and may ask for the latitude
    /// first at the same time, so the cache has a lock of its own.
    struct LatitudeCache_t {
        LatitudeCache_t() = default;
        LatitudeCache_t(const LatitudeCache_t&) {}
        LatitudeCache_t& operator=(const LatitudeCache_t&) { return *this; }
        glo::Mutex_t mutex;
        glo::Optional_t<double> value GLO_GUARDED_BY(mutex);
    };

    /// Copies clone the object.
    struct MetaDataPtr_t : std::unique_ptr<SondrelMetaDataIntf_t> {
        using unique_ptr::unique_ptr;
        MetaDataPtr_t() = default;
        MetaDataPtr_t(MetaDataPtr_t&&) = default;
        MetaDataPtr_t& operator=(MetaDataPtr_t&&) = default;
        MetaDataPtr_t(const MetaDataPtr_t& other) : unique_ptr(other ? other->Clone() : nullptr) {}
        MetaDataPtr_t& operator=(const MetaDataPtr_t& other)
        {
            reset(other ? other->Clone().release() : nullptr);
            return *this;
        }
    };

    void ReadProductHeader(bin::istream& file);

    std::wstring directory_;
    std::wstring baseMapPath_;
    std::wstring descriptionFilePath_;
    glo::Optional_t<Notice_t> notice_;
    std::vector<std::wstring> startupLogos_;
    std::vector<std::wstring> aboutLogos_;
    std::int32_t isNT_ = 0;
    std::int32_t origin_ = 0;
    glo::Optional_t<std::wstring> mapLogosPath_;
    std::uint8_t onOtherDrive_ = 0;
    std::uint32_t productId_ = 0;
    std::uint16_t formatVersion_ = 0;
    std::wstring name_;
    std::shared_ptr<RegionDir_t> regions_ = std::make_shared<RegionDir_t>();
    std::wstring familyName_;
    std::uint16_t productVersion_ = 0;
    Copyright_t copyright_;
    std::uint8_t optionByte_ = 32;
    bool optionFlag1_ = true;
    bool optionFlag2_ = true;
    bool optionFlag3_ = true;
    bool optionFlag4_ = false;
    RegionNames_t regionNames_;
    SubRegionNames_t subRegionNames_;
    Signature_t signature_;
    std::uint8_t optionByte2_ = 0;
    bool isPartial_ = false;
    bool levelFlag_ = false;
    std::int32_t mode_ = 2;
    bool optionFlag5_ = false;
    geo::Box_t statedBounds_;
    geo::Box_t regionBounds_;
    glo::CodePage_t codePage_ = glo::DefaultCodePage;
    std::int32_t detailNumber_ = 10000;
    glo::Time_t fileTime_;
    glo::Optional_t<std::uint16_t> productCode_;
    bool optionFlag9_ = false;
    MetaDataPtr_t sondrelMetaData_;
    bool isCardProduct_ = false;
    mutable LatitudeCache_t referenceLatitude_;
    glo::Optional_t<std::int32_t> displayWidth_;
    glo::Optional_t<std::int32_t> displayHeight_;
};

/// Which tiles of a product are installed. Complete products list none.
struct InstalledTiles_t {
    bool complete = true;
    std::set<std::uint32_t> tiles;
};

/// Built on first request from the product's folder: each "*.img" whose name starts with a number is a tile.
/// Throws `ProductNotFound_t` when the directory has no such product. Any thread may call.
InstalledTiles_t GetInstalledTiles(std::uint32_t productId);

} // namespace tdb
