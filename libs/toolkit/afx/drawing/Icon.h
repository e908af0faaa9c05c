#pragma once

#include <QIcon>

#include <initializer_list>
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

struct ImageListReference_t {
    /// The icons that all lists and trees of the program share; its start-up fills them in.
    static ImageList_t& Instance();
};

} // namespace afx
