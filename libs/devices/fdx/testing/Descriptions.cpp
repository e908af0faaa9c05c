/*
 * Puts together the XML description of a unit from the inside out: the limits become the
 * extensions of a data type, and the data types, joined as text, go into the description. Text is
 * inserted as it is, without escaping, so arguments have to be valid XML content already.
 */
#include "fdx/testing/Descriptions.h"

#include <fmt/format.h>

namespace fdx::testing {

namespace {

constexpr std::string_view LimitsNamespace = "http://velmor.example/xmlschemas/FitnessDeviceLimits/v1";

} // namespace

std::string DataType(std::string_view name, std::string_view folder, std::string_view direction,
                     std::string_view extensions, std::string_view identifier)
{
    // The identifier is the second placeholder although it is the last parameter, so the arguments
    // below don't follow the order of the signature. Empty extensions leave nothing behind the
    // file element.
    return fmt::format("<DataType><Name>{}</Name><File><Specification><Identifier>{}</Identifier></Specification>"
                       "<Location><Path>{}</Path><FileExtension>kwx</FileExtension></Location>"
                       "<TransferDirection>{}</TransferDirection></File>{}</DataType>\n",
                       name, identifier, folder, direction, extensions);
}

std::string Description(const std::string& dataTypes)
{
    // The XML declaration must be the very first text, so the literal starts with it and not with
    // a line break. The software version 320 and the update file's 3 and 20 belong together.
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v2">
<Model><PartNumber>006-B0123-00</PartNumber><SoftwareVersion>320</SoftwareVersion>
<Description>Pathfinder 405</Description></Model>
<Id>3000000002</Id>
<MassStorageMode>
{}<UpdateFile><PartNumber>006-B0123-00</PartNumber><Version><Major>3</Major><Minor>20</Minor></Version>
<Path>Velmor/RemoteSW</Path><FileName>Update.rgn</FileName></UpdateFile>
</MassStorageMode>
</Device>
)",
                       dataTypes);
}

std::string WorkoutLimits(unsigned workouts, unsigned unscheduled, unsigned occurrences)
{
    return fmt::format("<Extensions><WorkoutLimits xmlns=\"{}\"><MaxWorkouts>{}</MaxWorkouts>"
                       "<MaxUnscheduledWorkouts>{}</MaxUnscheduledWorkouts><MaxOccurrences>{}</MaxOccurrences>"
                       "</WorkoutLimits></Extensions>",
                       LimitsNamespace, workouts, unscheduled, occurrences);
}

std::string CourseLimits(unsigned courses)
{
    // Only the number of courses varies; the limits for laps, points and track points are fixed.
    return fmt::format("<Extensions><CourseLimits xmlns=\"{}\"><MaxCourses>{}</MaxCourses><MaxCourseLaps>100"
                       "</MaxCourseLaps><MaxCoursePoints>100</MaxCoursePoints><MaxCourseTrackPoints>10000"
                       "</MaxCourseTrackPoints></CourseLimits></Extensions>",
                       LimitsNamespace, courses);
}

std::string KwxUnit(std::string_view workoutExtensions, std::string_view courseExtensions)
{
    // Both types are "InputOutput", so they can be sent and received. With the default arguments
    // neither states a limit.
    return Description(DataType("FitnessWorkouts", "Velmor/Workouts", "InputOutput", workoutExtensions) +
                       DataType("FitnessCourses", "Velmor/Courses", "InputOutput", courseExtensions));
}

} // namespace fdx::testing
