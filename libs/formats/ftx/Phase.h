#pragma once

namespace ftx {

/// What a fitness transfer is doing, as it reports to its progress object.
enum class Phase_t {
    Initializing = 0,
    ReceivingRuns = 2,
    ReceivingLaps,
    ReceivingTracks,
    SendingWorkouts,
    ReceivingWorkouts,
    SendingWorkoutOccurrences,
    ReceivingWorkoutOccurrences,
    SendingCourses,
    ReceivingCourses,
    SendingCourseLaps,
    ReceivingCourseLaps,
    SendingCourseTracks,
    ReceivingCourseTracks,
    SendingCoursePoints,
    ReceivingCoursePoints,
    ActivityTransferFailed,
    WorkoutTransferFailed,
    CourseTransferFailed,
    ReceivingWorkoutLimits,
    ReceivingCourseLimits,
    PreparingWorkouts,
    PreparingCourses,
    SendingUserProfile,
    ReceivingUserProfile,
    SendingGoals,
    ReceivingGoals,
    Complete,
};

} // namespace ftx
