#pragma once

#include "geo/Box.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "zgb/Keys.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The KML overlays of the store: each is the set of ground overlays that came from one KML document, and each
// ground overlay one georeferenced image. Ground overlays are shared: two KML overlays that define the same id share
// one. Image files and overlay folders are deleted only when an erase can no longer be undone.
namespace zgb {

class GroundOverlay100to143_t;
class OverlayData100to143_t;
class ReadContext_t;

/// KML LookAt.
struct KmlView_t {
    glo::Optional_t<geo::Position_t> position;
    glo::Optional_t<double> altitude;
    glo::Optional_t<double> heading;
    glo::Optional_t<double> tilt;
    glo::Optional_t<double> range;

    void Read(ReadContext_t& context);
    friend bool operator==(const KmlView_t&, const KmlView_t&) = default;
};

/// KML Icon.
struct KmlIcon_t {
    glo::Optional_t<std::wstring> reference;
    /// 0 on change, 1 on interval, 2 on expire.
    glo::Optional_t<std::int32_t> refreshMode;
    glo::Optional_t<float> viewRefreshTime;
    glo::Optional_t<float> viewBoundScale;
    glo::Optional_t<std::wstring> viewFormat;
    glo::Optional_t<std::wstring> httpQuery;

    void Read(ReadContext_t& context);
    friend bool operator==(const KmlIcon_t&, const KmlIcon_t&) = default;
};

/// KML LatLonBox, in degrees, with the footprint derived from it.
class KmlLatLonBox_t {
public:
    enum Corner_t { NorthWest, NorthEast, SouthWest, SouthEast };

    KmlLatLonBox_t() = default;
    /// Computes the footprint; throws `glo::OutOfRange_t` for a corner beyond a pole.
    KmlLatLonBox_t(const glo::Optional_t<double>& north, const glo::Optional_t<double>& south,
                   const glo::Optional_t<double>& east, const glo::Optional_t<double>& west,
                   const glo::Optional_t<double>& rotation);

    /// Straight from the edges without rotation; turned round the centre in a Mercator plane with one.
    void ComputeCorners();
    /// The derived members are read as stored from version 1.38 on.
    void Read(ReadContext_t& context);

    glo::Optional_t<double> north;
    glo::Optional_t<double> south;
    glo::Optional_t<double> east;
    glo::Optional_t<double> west;
    /// Degrees, counter-clockwise.
    glo::Optional_t<double> rotation;
    geo::Box_t footprint;
    std::array<geo::Position_t, 4> corners{};
};

class KmlGroundOverlay_t {
public:
    KmlGroundOverlay_t() = default;
    /// An absent `visible` is true.
    KmlGroundOverlay_t(const glo::Optional_t<std::wstring>& name, const glo::Optional_t<bool>& visible,
                       const glo::Optional_t<bool>& open, const glo::Optional_t<std::wstring>& address,
                       const glo::Optional_t<std::wstring>& phoneNumber, const glo::Optional_t<std::wstring>& snippet,
                       const glo::Optional_t<std::wstring>& description, const glo::Optional_t<KmlView_t>& view,
                       const glo::Optional_t<std::wstring>& styleUrl, const glo::Optional_t<std::uint32_t>& color,
                       const glo::Optional_t<std::int32_t>& drawOrder,
                       const glo::Optional_t<KmlLatLonBox_t>& latLonBox);
    /// From a ground overlay of a store file before version 1.44; the footprint is computed anew.
    explicit KmlGroundOverlay_t(const GroundOverlay100to143_t& old);

    /// The full path of the image. Throws `InvalidOverlay_t` when there is none to be had.
    const std::wstring& GetImagePath();
    /// Throws `glo::OutOfRange_t` "Invalid map box in KML ground overlay." without a complete lat-lon box.
    const geo::Box_t& GetMapBox() const;
    /// Asserts that there is a lat-lon box; 0 without a rotation.
    double GetRotation() const;
    void SetSourcePath(const std::wstring& path) { sourcePath_ = path; }
    const std::wstring& GetSourcePath() const { return sourcePath_; }
    /// A local image is complete at once (state 4). Reads the image's size; a failure to read it passes.
    void SetImage(const std::wstring& path, bool relative, bool remote);
    void SetIcon(const glo::Optional_t<KmlIcon_t>& icon);
    void RefreshImageInfo();
    /// Whether the image file is there to be used; a true answer is kept.
    bool ImageExists();
    /// Deletes the image file when it lies below the application data folder, and forgets what was known of it.
    void DeleteImage();

    /// The stored form after the id. A relative image path that leads out of the application data folder fails
    /// the stream.
    void Read(ReadContext_t& context);

    const std::wstring& GetImagePathAsStored() const { return imagePath_; }
    bool IsRelative() const { return relative_; }
    bool IsRemote() const { return remote_; }
    std::int32_t GetImageState() const { return imageState_; }
    void SetImageState(std::int32_t state) { imageState_ = state; }
    float GetImageWidth() const { return imageWidth_; }
    float GetImageHeight() const { return imageHeight_; }
    std::uint64_t GetImageFileSize() const { return imageFileSize_; }
    const glo::Optional_t<KmlIcon_t>& GetIcon() const { return icon_; }

    static constexpr std::int32_t ImageComplete = 4;

    glo::Optional_t<std::wstring> name;
    bool visible = true;
    glo::Optional_t<bool> open;
    glo::Optional_t<std::wstring> address;
    glo::Optional_t<std::wstring> phoneNumber;
    glo::Optional_t<std::wstring> snippet;
    glo::Optional_t<std::wstring> description;
    glo::Optional_t<KmlView_t> view;
    glo::Optional_t<std::wstring> styleUrl;
    glo::Optional_t<std::uint32_t> color;
    /// 1 to 100 for every ground overlay of one document.
    glo::Optional_t<std::int32_t> drawOrder;
    glo::Optional_t<double> altitude;
    /// 0 clamp to ground, 1 relative to ground, 2 absolute.
    glo::Optional_t<std::int32_t> altitudeMode;
    glo::Optional_t<KmlLatLonBox_t> latLonBox;

private:
    glo::Optional_t<KmlIcon_t> icon_;
    std::wstring sourcePath_;
    std::wstring imagePath_;
    std::wstring cachedImagePath_;
    bool relative_ = false;
    bool remote_ = false;
    std::int32_t imageState_ = 0;
    float imageWidth_ = 0;
    float imageHeight_ = 0;
    /// The stored form holds 32 bits; the file's own size may need more.
    std::uint64_t imageFileSize_ = 0;
    bool exists_ = false;
};

class KmlOverlayData_t {
public:
    using GroundOverlays_t = std::map<KmlGroundOverlayId_t, KmlGroundOverlay_t>;

    KmlOverlayData_t() = default;
    /// Folder "KmlOverlays/" and the name; the summary is taken from the ground overlays.
    KmlOverlayData_t(const std::vector<std::pair<KmlGroundOverlayId_t, KmlGroundOverlay_t>>& groundOverlays,
                     const geo::Box_t& box, const std::wstring& name);
    /// From an overlay of a store file before version 1.44 that holds no raster-tile file description.
    explicit KmlOverlayData_t(const OverlayData100to143_t& old);

    /// Deletes the folder when no file is left in it at any depth. Never throws.
    void DeleteFolder() const;
    /// A folder that leads out of the application data folder fails the stream.
    void Read(ReadContext_t& context);

    std::set<KmlGroundOverlayId_t> groundOverlays;
    geo::Box_t box;
    /// Relative to the application data folder.
    std::wstring folder;
    std::int32_t remoteImageCount = 0;
    bool allImagesReady = false;
    glo::Optional_t<glo::Time_t> time;
};

} // namespace zgb
