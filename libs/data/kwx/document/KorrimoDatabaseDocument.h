#pragma once

#include "glo/AutoPtr.h"
#include "kwx/Forward.h"
#include "kwx/convert/GpxTracks.h"
#include "kwx/document/Document.h"

#include <string>
#include <utility>

namespace kwx {

/// Any file of the KWX family. To import one, use OpenKorrimoDatabaseDocument, which converts the older kinds.
class KorrimoDatabaseDocument_t : public Document_t {
public:
    explicit KorrimoDatabaseDocument_t(const std::wstring& path);
    explicit KorrimoDatabaseDocument_t(xml::WildcardPtr_t root) : Document_t(std::move(root)) {}

    static xml::FactoryRegistry_t MakeRegistry();

    // All six are false unless the root is that of KWX v2. Only folders below the fixed top ones count.
    bool HasActivities() const;
    bool HasHistoryFolders() const;
    bool HasWorkouts() const;
    bool HasWorkoutFolders() const;
    bool HasCourses() const;
    bool HasCourseFolders() const;

    /// These three take every item of the file, whatever its folders say.
    void ReadActivities(fdb::History_t& history) const;
    void ReadWorkouts(fdb::WorkoutData_t& workouts) const;
    void ReadCourses(fdb::CourseData_t& courses) const;

    /// These three take the folders, with the items that they refer to.
    void ReadHistory(fdb::BinaryActivitiesFolder_t& root) const;
    void ReadWorkoutLibrary(fdb::WorkoutFolder_t& library) const;
    void ReadCourseLibrary(fdb::BinaryCoursesFolder_t& root) const;
};

/// Opens a file for import. KWX v1, the history and workout databases and the tracks of GPX 1.1 come back as KWX v2;
/// the other kinds of the family come as they are. Empty for a file that is missing, invalid or of no such kind.
/// The watch sees the conversion of GPX, which can be long; a cancel raises glo::Terminate_t. For an invalid file,
/// `reason` gets what was wrong, with the element and the value where the reader knows them.
glo::AutoPtr_t<KorrimoDatabaseDocument_t>
OpenKorrimoDatabaseDocument(const std::wstring& path, const Watch_t& watch = {}, std::wstring* reason = nullptr);

} // namespace kwx
