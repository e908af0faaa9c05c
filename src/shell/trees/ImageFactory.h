#pragma once

#include "fdi/items/TransferItems.h"
#include "fds/nodes/Node.h"
#include "ftx/CoursePoint.h"
#include "ftx/Sport.h"

#include <utility>

class QIcon;

namespace ko {

/// The positions of the program's icons in the image list that all trees and lists share
/// (afx::ImageListReference_t), and the choice of icon for each kind of item.
class ImageFactory_t {
public:
    enum Image_t : int {
        FolderOpen = 0,
        Folder = 1,
        Week = 2,
        Running = 4,
        Biking = 6,
        Other = 8,
        Lap = 10,
        MultisportSession = 12,
        MultisportTransition = 14,
        CourseSelected = 16,
        Course = 17,
        FirstCoursePoint = 20, ///< Then two for each type of course point.
        WorkoutWithoutSport = 56,
    };

    /// Made on first use; the trees of the transfer dialogs take their images from it from then on.
    static ImageFactory_t& Instance();

    /// The same for the image and the selected image.
    int GetSportImage(ftx::Sport_t sport) const;
    int GetCoursePointImage(ftx::CoursePoint_t::PointType_t type) const;

    /// Image and selected image of an item of a tree.
    std::pair<int, int> GetNodeImages(const fds::Node_t& node) const;
    std::pair<int, int> GetTransferItemImages(const fdi::TransferItem_t& item) const;

    QIcon GetIcon(int image) const;

private:
    ImageFactory_t();
};

} // namespace ko
