/*
 * Turns a tree node, a transfer item or a sport into positions in the shared image list, and a
 * position into an icon. The singleton is built by the first call of Instance, and its constructor
 * checks the length of the list and then hands the transfer trees a function that leads back to
 * GetTransferItemImages. Activities and workouts go through GetSportImage on either path, so a
 * known sport looks the same in both kinds of tree. The methods keep no state of their own.
 */
#include "shell/trees/ImageFactory.h"

#include "afx/drawing/Icon.h"
#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "transfers/AccountStores.h"

namespace ko {
namespace {

constexpr int ImagesPerCoursePoint = 2;

} // namespace

ImageFactory_t& ImageFactory_t::Instance()
{
    static ImageFactory_t factory;
    return factory;
}

ImageFactory_t::ImageFactory_t()
{
    // The shared list holds the pictures in the order that Image_t numbers them.
    glo::Assert(afx::ImageListReference_t::Instance().GetCount() > WorkoutWithoutSport);
    // The trees of the transfer dialogs show their items as these trees do.
    TransferItemImages().Set([](const fdi::TransferItem_t& item) { return Instance().GetTransferItemImages(item); });
}

int ImageFactory_t::GetSportImage(ftx::Sport_t sport) const
{
    switch (sport) {
    case ftx::Sport_t::Running:
        return Running;
    case ftx::Sport_t::Biking:
        return Biking;
    default:
        return Other;
    }
}

int ImageFactory_t::GetCoursePointImage(ftx::CoursePoint_t::PointType_t type) const
{
    // Each type takes two neighbouring positions and the first of them is used: the type of value
    // 3 gives 20 + 2 * 3 = 26. Position 56 belongs to WorkoutWithoutSport, so values 0 to 17 fit
    // in front of it.
    return FirstCoursePoint + ImagesPerCoursePoint * static_cast<int>(type);
}

std::pair<int, int> ImageFactory_t::GetNodeImages(const fds::Node_t& node) const
{
    switch (node.GetType()) {
    case fds::NodeType_t::Folder:
        return {Folder, FolderOpen};
    case fds::NodeType_t::Week:
        return {Week, Week};
    case fds::NodeType_t::Activity:
    case fds::NodeType_t::MultisportActivity: {
        const int image = GetSportImage(node.As<fds::Activity_t>().GetSportCategory());
        return {image, image};
    }
    case fds::NodeType_t::MultisportSession:
        return {MultisportSession, MultisportSession};
    case fds::NodeType_t::MultisportTransition:
        return {MultisportTransition, MultisportTransition};
    case fds::NodeType_t::Lap:
        return {Lap, Lap};
    case fds::NodeType_t::Course:
        return {Course, CourseSelected};
    case fds::NodeType_t::CoursePoint: {
        const int image = GetCoursePointImage(node.As<fds::CoursePoint_t>().GetPointType());
        return {image, image};
    }
    case fds::NodeType_t::Workout: {
        const int image = GetSportImage(node.As<fds::Workout_t>().GetSportCategory());
        return {image, image};
    }
    }
    glo::Assert(false);
    return {Other, Other};
}

std::pair<int, int> ImageFactory_t::GetTransferItemImages(const fdi::TransferItem_t& item) const
{
    const auto bySport = [&](int without) {
        // The range is checked before the cast, so an absent, negative or too large id takes
        // `without`. A known sport other than running and biking gives 8, while a workout without
        // a usable id gives 56.
        const int image = item.sportCategoryId && *item.sportCategoryId >= 0 && *item.sportCategoryId < ftx::SportCount
                              ? GetSportImage(static_cast<ftx::Sport_t>(*item.sportCategoryId))
                              : without;
        return std::pair{image, image};
    };
    switch (item.kind) {
    case fdi::TransferItemKind_t::Folder:
        return {Folder, FolderOpen};
    case fdi::TransferItemKind_t::Course:
        return {Course, CourseSelected};
    case fdi::TransferItemKind_t::Workout:
        return bySport(WorkoutWithoutSport);
    case fdi::TransferItemKind_t::Activity:
        return bySport(Other);
    }
    glo::Assert(false);
    return {Other, Other};
}

QIcon ImageFactory_t::GetIcon(int image) const
{
    return afx::ImageListReference_t::Instance().GetIcon(image);
}

} // namespace ko
