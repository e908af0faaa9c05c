#pragma once

// What documents are read into and written from, for headers that only name it.

namespace fdb {
struct ActivityGoals_t;
class BinaryActivitiesFolder_t;
class BinaryCoursesFolder_t;
class CourseData_t;
class CourseEntry_t;
class History_t;
class UserProfileData_t;
class Workout_t;
class WorkoutData_t;
class WorkoutFolder_t;
} // namespace fdb

namespace ko2 {
struct KorrimoDatabase_t;
}

namespace xml {
class FactoryRegistry_t;
class IStream_t;
class OStream_t;
class WildcardPtr_t;
} // namespace xml
