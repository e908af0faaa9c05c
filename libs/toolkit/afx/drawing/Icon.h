#pragma once

#include "gdi/image/ImageList.h"
#include "glo/win/Resource.h"

#include <QIcon>

#include <initializer_list>
#include <span>
#include <vector>

namespace afx {

/// An embedded SVG drawing, such as ":/app/Add.svg", as an icon that is sharp at any scale. Whatever it draws in
/// "currentColor" takes the palette's text color, so that one drawing serves light and dark desktops.
QIcon LoadIcon(const QString& path);

/// Icons that lists and trees refer to by position.
class ImageList_t {
public:
    /// Replaces the icons by these embedded drawings.
    void Create(std::initializer_list<const char*> resourcePaths);

    int GetCount() const { return static_cast<int>(icons_.size()); }

    /// No icon for a position outside the list.
    QIcon GetIcon(int index) const;

private:
    std::vector<QIcon> icons_;
};

/// Pictures of the program's resources in cells of one size, as the drawing interface draws them, and each also as an
/// icon for the controls: a drawing is rendered afresh for every size it is shown at, fitted and centred as in its
/// cell; any other picture is its cell.
class ResourceImageList_t : public gdi::ImageList_t {
public:
    /// Throws as gdi::ImageList_t.
    ResourceImageList_t(int cellWidth, int cellHeight, std::span<const win::Resource_t> resources);

    /// No icon for a position outside the list.
    QIcon GetIcon(int index) const;

private:
    std::vector<QIcon> icons_;
};

/// The program's list of the list and tree controls: the pictures of gdi::pictures::ListIcons, 17 x 15.
class ListImages_t : public ResourceImageList_t {
public:
    ListImages_t();
};

struct ImageListReference_t {
    /// The list that all lists and trees of the program share, made on the first call.
    static const ListImages_t& Instance();
};

} // namespace afx
