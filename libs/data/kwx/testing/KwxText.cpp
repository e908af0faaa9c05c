/*
 * Builds KWX text from the inside out by plain formatting: a track goes into a lap, laps into an
 * activity, and that into a root element with its namespaces, which MakeFile can then store.
 * Nothing is escaped, so callers can pass whole elements as content or tail, and a literal "&" or
 * "<" must come already escaped.
 */
#include "kwx/testing/KwxText.h"

#include "glo/Encoding.h"
#include "glo/Host.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <fmt/format.h>

namespace kwx::testing {
namespace {

std::string TrackText(glo::Time_t start, int points)
{
    std::string text = "<Track>\n";
    for (int i = 0; i < points; ++i) {
        // Point 100 lies 100 seconds after the start, at 300.25 metres, with a heart rate of 110 +
        // 40 = 150. Altitude starts again at 0.5 after 900 points, while distance keeps growing.
        text += fmt::format("<Trackpoint><Time>{}</Time><Position><LatitudeDegrees>{:.7f}</LatitudeDegrees>"
                            "<LongitudeDegrees>{:.7f}</LongitudeDegrees></Position><AltitudeMeters>{}.5"
                            "</AltitudeMeters><DistanceMeters>{}.25</DistanceMeters><HeartRateBpm><Value>{}</Value>"
                            "</HeartRateBpm><Cadence>85</Cadence></Trackpoint>\n",
                            TimeText(start + glo::TimeSpan_t(i)), 45 + i * 1e-5, 6 + i * 2e-5, i % 900, i * 3,
                            110 + i % 60);
    }
    return text + "</Track>";
}

} // namespace

std::string TimeText(glo::Time_t time)
{
    return glo::ToUtf8(time.ToIso8601());
}

std::string LapText(glo::Time_t start, int points, std::string_view tail, std::string_view element)
{
    // Without points there is no Track element at all, not an empty one. The totals are fixed and
    // do not follow the number of points.
    return fmt::format("<{0} StartTime='{1}'><TotalTimeSeconds>60</TotalTimeSeconds><DistanceMeters>200"
                       "</DistanceMeters><Calories>12</Calories><Intensity>Active</Intensity><TriggerMethod>Manual"
                       "</TriggerMethod>{2}{3}</{0}>\n",
                       element, TimeText(start), points ? TrackText(start, points) : "", tail);
}

std::string ActivityText(glo::Time_t id, std::string_view content, std::string_view sport)
{
    return fmt::format("<Activity Sport='{}'><Id>{}</Id>{}</Activity>\n", sport, TimeText(id), content);
}

std::string DatabaseText(std::string_view content)
{
    return fmt::format("<KorrimoDatabase xmlns='" GLO_SCHEMA_ROOT "KorrimoDatabase/v2' "
                       "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\n{}</KorrimoDatabase>\n",
                       content);
}

std::wstring MakeFile(std::string_view text)
{
    // "#" and "%" would mean something else to a reader that took the path for a URI.
    return win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "file #1 100%.xml", text));
}

} // namespace kwx::testing
