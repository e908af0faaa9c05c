/*
 * Checks what an export gathers from the store: a folder tree, the ids that went into it by name,
 * and the ids left out as duplicates. Workouts are stored through a helper that can repeat a name,
 * then the export is asked for a folder or for a single node. A result without a folder is how the
 * export says that there is nothing to give, as for a week or for a node whose row is gone.
 */
#include "ModelSamples.h"

#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/Connection.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/export/ExportData.h"
#include "fds/nodes/Nodes.h"

#include <gmock/gmock.h>

namespace fds {
namespace {

using testing::ElementsAre;
using testing::Pair;
using ExportTest = fdi::DatabaseTest_t;
using namespace fdi::folder_id;

Database_t& Store()
{
    return Database_t::Instance();
}

/// Stores the workout under that name, even where the name is taken.
Id_t StoreNamed(const std::wstring& name, Id_t folderId)
{
    // AddWorkouts sees the placeholder name alone; the wanted name is then written straight into
    // the table, past any handling of names on the way in. As the row is renamed at once, the
    // placeholder is free again for the next call.
    fdb::WorkoutData_t workouts;
    workouts.Insert(sample::MakeWorkout(L"Placeholder"));
    const Id_t id = Store().AddWorkouts(workouts, folderId);
    fdi::GetConnection()->Execute("update Workouts set Name = @Name where WorkoutId = @Id",
                                  {{"@Name", name}, {"@Id", id}});
    return id;
}

// Tempo is stored once in the top folder and twice in Hills, which also holds Long. The top
// folder's Tempo comes first and is kept, so two workouts remain, one in each folder, and the
// other two ids are listed as duplicates.
TEST_F(ExportTest, EveryWorkoutAfterTheFirstOfItsNameIsLeftOut)
{
    const auto myWorkouts = Store().GetNode(MyWorkouts, NodeType_t::Folder);
    const Id_t child = Store().AddFolder(L"Hills", *myWorkouts);
    const Id_t first = StoreNamed(L"Tempo", MyWorkouts);
    const Id_t second = StoreNamed(L"Tempo", child);
    const Id_t third = StoreNamed(L"Tempo", child);
    StoreNamed(L"Long", child);

    const WorkoutFolderExportData_t data = Store().GetWorkoutFolderExportData(*myWorkouts);

    ASSERT_TRUE(data.folder);
    EXPECT_EQ(data.folder->CountWorkouts(), 2U);
    EXPECT_EQ(data.folder->GetWorkouts().GetCount(), 1U);
    ASSERT_EQ(data.folder->GetChildren().size(), 1U);
    EXPECT_EQ(data.folder->GetChildren()[0].GetName(), L"Hills");
    EXPECT_THAT(data.exported.at(L"Tempo"), ElementsAre(first));
    EXPECT_THAT(data.duplicates, ElementsAre(Pair(L"Tempo", std::set<Id_t>{second, third})));
}

TEST_F(ExportTest, ASingleItemIsExportedWithoutAnyRecord)
{
    const Id_t id = StoreNamed(L"Tempo", MyWorkouts);
    const WorkoutFolderExportData_t data =
        Store().GetWorkoutFolderExportData(*Store().GetNode(id, NodeType_t::Workout));
    ASSERT_TRUE(data.folder);
    EXPECT_TRUE(data.folder->GetName().empty());
    EXPECT_EQ(data.folder->CountWorkouts(), 1U);
    EXPECT_TRUE(data.exported.empty());
    EXPECT_TRUE(data.duplicates.empty());
}

// The run and the race start 5000 s apart, so the ride, which begins 360 s into the race, starts
// at 5360 s. Exported alone it appears as an ordinary biking run, with no session around it.
TEST_F(ExportTest, ALegIsExportedAloneAndAWeekNotAtAll)
{
    Store().AddActivities(sample::MakeRun(0), false);
    const Id_t session = Store().AddActivities(sample::MakeTriathlon(5000), false);
    const auto legs = Store().GetChildren(*Store().GetNode(session, NodeType_t::MultisportSession));
    // Legs come before transitions.
    const auto ride = std::next(legs.begin(), 1);
    ASSERT_EQ((*ride)->GetType(), NodeType_t::MultisportActivity);

    const ActivityFolderExportData_t leg = Store().GetActivityFolderExportData(**ride);
    ASSERT_TRUE(leg.folder);
    const fdb::History_t& history = leg.folder->GetActivities();
    EXPECT_TRUE(history.Sessions().empty());
    ASSERT_EQ(history.RunsBySport().at(ftx::Sport_t::Biking).size(), 1U);
    EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Biking).begin()->GetStartTime(), sample::At(5360));
    // The node is still in memory after its row is deleted, so the export has to find out from the
    // database that the leg is gone.
    fdi::GetConnection()->Execute("delete from ActivitySegments where ActivitySegmentId = @Id",
                                  {{"@Id", (*ride)->GetId()}});
    EXPECT_FALSE(Store().GetActivityFolderExportData(**ride).folder) << "a leg that is gone gives no folder";

    const auto myActivities = Store().GetNode(MyActivities, NodeType_t::Folder);
    // The week is the last child of the folder. The pointer is copied, so the node stays usable
    // after this statement.
    const auto week = *std::prev(Store().GetChildren(*myActivities).end());
    EXPECT_FALSE(Store().GetActivityFolderExportData(*week).folder);
    const ActivityFolderExportData_t all = Store().GetActivityFolderExportData(*myActivities);
    ASSERT_TRUE(all.folder);
    EXPECT_EQ(all.folder->CountItems(), 3U);
    // The two entries match the two stored activities, the run and the race, which now lacks its
    // ride.
    EXPECT_EQ(all.exported.size(), 2U);
}

TEST_F(ExportTest, ACourseThatIsGoneGivesNoFolder)
{
    // Both nodes are built by hand and this test stores nothing for them.
    const Course_t gone{4711, L"Gone"};
    EXPECT_FALSE(Store().GetCourseFolderExportData(gone).folder);
    EXPECT_FALSE(Store().GetCourseFolderExportData(CoursePoint_t{1, L"Summit", {}, PointType_t::Summit}).folder);
}

} // namespace
} // namespace fds
