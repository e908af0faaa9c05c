#pragma once

#include "geo/Polyline.h"
#include "glo/Optional.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kml {

/// One point placemark. Positions are semicircles.
struct Placemark_t {
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    glo::Optional_t<double> altitude{}; ///< Metres; written as 0 when absent.
    std::wstring name{};                ///< Empty: no name.
    std::wstring description{};         ///< Empty: the position in degrees.
    std::wstring icon{};                ///< The address of an icon; empty: the shared point style.
    std::wstring time{};                ///< "YYYY-MM-DDThh:mm:ssZ"; empty: no time span.
};

/// One line placemark.
struct Path_t {
    geo::Polyline_t positions{};
    std::wstring name{};                     ///< Written also when empty.
    glo::Optional_t<std::uint32_t> colour{}; ///< 0x00BBGGRR; absent: the default.
    std::wstring width{};                    ///< Empty: 4.
    std::vector<std::wstring> snippet{};
};

using Placemarks_t = std::vector<Placemark_t>;
using Paths_t = std::vector<Path_t>;

/// A folder of the file that Document_t writes. Subfolders are owned, and kept in the order they were added. The
/// placemarks and paths are made when the writer asks for them, so that only one folder's are in memory at a time.
class Folder_t {
public:
    using Subfolders_t = std::vector<std::unique_ptr<Folder_t>>;

    virtual ~Folder_t() = default;

    virtual std::wstring GetName() const = 0;
    const Subfolders_t& GetSubfolders() const { return subfolders_; }
    virtual Placemarks_t GetPlacemarks() const { return {}; }
    virtual Paths_t GetPaths() const { return {}; }
    /// An empty folder is written without a folder element of its own. The base: when every subfolder is empty.
    virtual bool IsEmpty() const;

protected:
    void AddSubfolder(std::unique_ptr<Folder_t> folder) { subfolders_.push_back(std::move(folder)); }

private:
    Subfolders_t subfolders_;
};

} // namespace kml
