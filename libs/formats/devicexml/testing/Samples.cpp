/*
 * Builds sample device descriptions as text and writes such a text to disk as a unit would hold
 * it. The two version 2 builders fill in Head, append one FileOf entry for each data type and
 * close the document with Tail; the version 3 builder formats a single template. Values are
 * inserted without XML escaping, so they must not contain markup characters.
 */
#include "devicexml/testing/Samples.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"

#include <fmt/format.h>

#include <fstream>

namespace devicexml::testing {

namespace {

// Makes one data type with a single file form. An empty identifier or base name omits the whole
// element instead of writing an empty one: the FIT_TYPE_4 entry, for example, has a Path and a
// FileExtension but no BaseName.
std::string FileOf(std::string_view name, std::string_view identifier, std::string_view path, std::string_view baseName,
                   std::string_view extension, std::string_view direction)
{
    const std::string id = identifier.empty() ? "" : fmt::format("<Identifier>{}</Identifier>", identifier);
    const std::string base = baseName.empty() ? "" : fmt::format("<BaseName>{}</BaseName>", baseName);
    return fmt::format("<DataType><Name>{}</Name><File><Specification>{}</Specification>"
                       "<Location><Path>{}</Path>{}<FileExtension>{}</FileExtension></Location>"
                       "<TransferDirection>{}</TransferDirection></File></DataType>\n",
                       name, id, path, base, extension, direction);
}

constexpr std::string_view KwxNamespace = "http://velmor.example/xmlschemas/KorrimoDatabase/v2";

// A format string that takes the description and then the id, so a literal brace would have to be
// doubled. The raw string starts right at the XML declaration, because nothing may precede it.
// Device and MassStorageMode stay open for Tail to close.
constexpr std::string_view Head = R"(<?xml version="1.0" encoding="UTF-8"?>
<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v2">
<Model><PartNumber>006-B0123-00</PartNumber><SoftwareVersion>320</SoftwareVersion>
<Description>{}</Description></Model>
<Id>{}</Id>
<MassStorageMode>
)";

// Appended as it stands, not formatted. The update file has to come after the last data type, as
// the schema orders them.
constexpr std::string_view Tail =
    R"(<UpdateFile><PartNumber>006-B0123-00</PartNumber><Version><Major>3</Major><Minor>20</Minor></Version>
<Path>Velmor/RemoteSW</Path><FileName>Update.rgn</FileName></UpdateFile>
</MassStorageMode>
</Device>
)";

} // namespace

// The order of the entries matters to the tests, which expect FIT_TYPE_5 directly after
// FIT_TYPE_4, at index 2.
std::string FitUnitDescription(unsigned id)
{
    std::string text = fmt::format(Head, "Trailrunner 310", id);
    text += FileOf("FITBinary", "FIT", "Velmor", "*", "fit", "InputOutput");
    text += FileOf("FIT_TYPE_4", "FIT_TYPE_4", "Velmor/Activities", "", "fit", "OutputFromUnit");
    text += FileOf("FIT_TYPE_5", "FIT_TYPE_5", "Velmor/Workouts", "", "fit", "InputOutput");
    text += FileOf("FIT_TYPE_6", "FIT_TYPE_6", "Velmor/Courses", "", "fit", "InputOutput");
    text += FileOf("FIT_TYPE_7", "FIT_TYPE_7", "Velmor/Schedules", "", "fit", "InputOutput");
    text += FileOf("FIT_TYPE_3", "FIT_TYPE_3", "Velmor/Sports", "", "fit", "InputOutput");
    text += FileOf("FIT_TYPE_2", "FIT_TYPE_2", "Velmor/Settings", "", "fit", "InputOutput");
    text += FileOf("FitnessActivityGoals", KwxNamespace, "Velmor/Goals", "ActivityGoals", "kwx", "InputToUnit");
    return text + std::string{Tail};
}

std::string KwxUnitDescription(unsigned id)
{
    std::string text = fmt::format(Head, "Pathfinder 405", id);
    text += FileOf("GPSData", "http://www.topografix.com/GPX/1/1", "Velmor/GPX", "Current", "gpx", "InputOutput");
    // Four data types share one namespace as identifier, so only their names, directions and
    // locations tell them apart.
    text += FileOf("FitnessHistory", KwxNamespace, "Velmor/History", "", "kwx", "OutputFromUnit");
    text += FileOf("FitnessWorkouts", KwxNamespace, "Velmor/Workouts", "Workouts", "kwx", "InputOutput");
    text += FileOf("FitnessCourses", KwxNamespace, "Velmor/Courses", "", "kwx", "InputOutput");
    text += FileOf("FitnessUserProfile", KwxNamespace, "Velmor/Profile", "UserProfile", "kwx", "InputOutput");
    return text + std::string{Tail};
}

std::string Version3Description(unsigned id)
{
    // The id is the one placeholder and lies in the extension, since the version 3 root here has
    // only a part number. Paths have slashes at both ends and the file extension is in capitals,
    // unlike in the version 2 samples.
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v3">
<PartNumber>006-B0456-00</PartNumber>
<Extensions>
<DeviceExtension xmlns="http://velmor.example/xmlschemas/VelmorDeviceExtensions/v4">
<Model><SoftwareVersion>2.40</SoftwareVersion><Description>Roadster 1000</Description></Model>
<Id>{}</Id>
<MassStorageMode>
<DataType><Name>GPSData</Name><File><Specification><Identifier>http://www.topografix.com/GPX/1/1</Identifier></Specification>
<Location><Path>/Velmor/GPX/</Path><BaseName>Current</BaseName><FileExtension>GPX</FileExtension></Location>
<TransferDirection>InputOutput</TransferDirection></File></DataType>
<UpdateFile><PartNumber>006-B0456-00</PartNumber><Version><Component>2</Component><Component>40</Component></Version>
<Path>/Velmor/</Path><FileName>a.rgn</FileName></UpdateFile>
</MassStorageMode>
</DeviceExtension>
</Extensions>
</Device>
)",
                       id);
}

std::wstring WriteUnit(std::wstring_view folder, std::string_view description)
{
    std::wstring path = win::WithTrailingSlash(folder) + L"Velmor/VelmorDevice.xml";
    // An output stream does not create folders, so this must come before the file is opened.
    win::CreateParentDirectories(path);
    // The unnamed stream closes at the end of the statement, so the file is complete when the path
    // is returned.
    std::ofstream{win::ToSystemPathForWriting(path), std::ios::binary} << description;
    return path;
}

} // namespace devicexml::testing
