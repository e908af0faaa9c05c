/*
 * Checks the kind queries of ten history nodes against a table of expected answers. AnswersOf
 * writes a node's eleven answers as a string of T and F, and the test compares that string for the
 * node and for its clone, so a Clone that yields another kind fails as well.
 */
#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/activity/Run.h"
#include "fdb/course/Course.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/history/Folder.h"
#include "fdb/history/Week.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fdb {
namespace {

struct KindRow_t {
    std::string kind;
    std::unique_ptr<HistoryNode_t> node;
    /// IsFolder, IsNotRootFolder, IsFolderOrWeek, IsUserFolder, IsFolderChild, IsRunOrCourse, IsActivityOrWeek,
    /// IsRunSessionOrCourse, IsLapOrCourse, IsActivity, IsCoursePoint.
    std::string answers;
};

// The order of the calls must stay that of the letters in KindRow_t; a new query needs a letter in
// every row.
std::string AnswersOf(const HistoryNode_t& node)
{
    std::string answers;
    for (bool answer : {node.IsFolder(), node.IsNotRootFolder(), node.IsFolderOrWeek(), node.IsUserFolder(),
                        node.IsFolderChild(), node.IsRunOrCourse(), node.IsActivityOrWeek(),
                        node.IsRunSessionOrCourse(), node.IsLapOrCourse(), node.IsActivity(), node.IsCoursePoint()})
        answers += answer ? 'T' : 'F';
    return answers;
}

TEST(HistoryNode, AnswersEveryKindQueryAsItsClassDoes)
{
    // Filled by push_back because the rows own their nodes and can't be copied out of an
    // initializer list.
    std::vector<KindRow_t> rows;
    rows.push_back({"user folder", std::make_unique<Folder_t>(false, L"Mine"), "TTTTTFFFFFF"});
    // Differs from a user folder in the second, fourth and fifth answers.
    rows.push_back({"root folder", std::make_unique<Folder_t>(true, L"Running"), "TFTFFFFFFFF"});
    // The letters at 2, 3, 5 and 7 are T: not a root folder, a folder or week, a folder's child,
    // and an activity or week.
    rows.push_back({"week", std::make_unique<Week_t>(glo::Time_t{1'000'000}), "FTTFTFTFFFF"});
    rows.push_back({"run", std::make_unique<Run_t>(), "FTFFTTTTFTF"});
    rows.push_back({"leg", std::make_unique<MultisportRun_t>(), "FTFFFFTFFTF"});
    rows.push_back({"session", std::make_unique<MultisportSession_t>(glo::Time_t{1'000'000}), "FTFFTFTTFTF"});
    rows.push_back({"lap", std::make_unique<Lap_t>(), "FTFFFFFFTFF"});
    rows.push_back({"transition", std::make_unique<MultisportTransition_t>(), "FTFFFFFFTFF"});
    rows.push_back({"course", std::make_unique<Course_t>(), "FTFFTTFTTFF"});
    rows.push_back({"course point", std::make_unique<CoursePoint_t>(), "FTFFFFFFFFT"});

    for (const KindRow_t& row : rows) {
        EXPECT_EQ(AnswersOf(*row.node), row.answers) << row.kind;
        EXPECT_EQ(AnswersOf(*row.node->Clone()), row.answers) << row.kind << ", cloned";
    }
}

} // namespace
} // namespace fdb
