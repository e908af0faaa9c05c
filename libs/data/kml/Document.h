#pragma once

#include "geo/Box.h"
#include "glo/Exception.h"
#include "glo/win/SmartTempFile.h"
#include "kml/Folder.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace kml {

/// The output file, or the temporary file of the body, cannot be opened.
class FileOpenError_t : public glo::Exception_t {
public:
    using glo::Exception_t::Exception_t;
};

/// Writes one KML 2.1 file for the earth viewer from a tree of folders, as text that streams: the styles of the paths
/// go straight into the output as the paths are met, while the folders and placemarks go into a temporary body
/// file that is appended at the end. So every style stands before the first feature, and the size of an export is
/// bounded by the disk rather than by memory. Every line ends in CR LF. One thread.
class Document_t {
public:
    static constexpr const wchar_t* DefaultIconHost = L"http://maps.google.com";

    /// `box` is what the view shows; when it is empty the file sets no view. Throws FileOpenError_t, or the
    /// temporary file's win::Error_t.
    /// `iconHost` serves the icon of the shared point style, under "/mapfiles/kml/shapes/placemark_circle.png".
    Document_t(const geo::Box_t& box, const std::wstring& path, const std::wstring& iconHost = DefaultIconHost);
    ~Document_t();
    Document_t(const Document_t&) = delete;
    Document_t& operator=(const Document_t&) = delete;

    /// Writes the folder and, below it, its subfolders. Called once, for the root.
    void WriteFolder(const Folder_t& folder, bool isRoot);

    /// Completes the file. False when any part of it could not be written: the file is then incomplete. Called
    /// once, also after WriteFolder threw.
    bool Close();

private:
    void WritePlacemarks(const Folder_t& folder);
    void WritePaths(const Folder_t& folder);
    void WritePathStyle(const Path_t& path);
    void WriteLookAt();

    win::SmartTempFile_t bodyFile_{L"tmp"};
    std::ofstream body_;
    std::ofstream output_;
    geo::Box_t box_;
    std::int32_t pathCounter_ = 0;
    std::string iconHost_;
    bool closed_ = false;
};

/// A CDATA section that holds the text as it is, even where the text holds "]]>".
std::string MakeCData(const std::wstring& text);

} // namespace kml
