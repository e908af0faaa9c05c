#pragma once

#include "geo/Position.h"

#include <string>
#include <utility>
#include <vector>

// The geocache description that a waypoint may carry, as the geocache extension of GPX files brings it. When the
// store it was read from has a side folder, the logs and travel bugs stay in a file below "GeocacheLogs/" until
// they are first asked for. Nothing here writes that file; only `DeleteSideFile` removes it.
namespace zgb {

class Geocache100to143_t;
class ReadContext_t;

struct GeocacheLog_t {
    using Pair_t = std::pair<std::wstring, std::wstring>;

    std::wstring date;
    std::wstring type;
    std::vector<Pair_t> finders;
    std::vector<Pair_t> texts;
    std::vector<geo::Position_t> positions;
    std::wstring id;

    friend bool operator==(const GeocacheLog_t&, const GeocacheLog_t&) = default;
};

struct TravelBug_t {
    std::wstring name;
    std::wstring id;
    std::wstring ref;

    friend bool operator==(const TravelBug_t&, const TravelBug_t&) = default;
};

class Geocache_t {
public:
    using Pair_t = std::pair<std::wstring, std::wstring>;
    /// A text and whether it is HTML.
    using Description_t = std::pair<std::wstring, std::int32_t>;
    using LogGroup_t = std::vector<GeocacheLog_t>;
    using TravelBugGroup_t = std::vector<TravelBug_t>;

    Geocache_t() = default;
    /// From a description of a store file before version 1.44; gets a new log file name.
    explicit Geocache_t(const Geocache100to143_t& old);

    /// Both give the description a log file name when it has none.
    void AddLogGroup(const LogGroup_t& group);
    void AddTravelBugGroup(const TravelBugGroup_t& group);
    /// Load the side file first when the lists are empty and there is one.
    const std::vector<LogGroup_t>& GetLogs();
    const std::vector<TravelBugGroup_t>& GetTravelBugs();
    /// Adds the side file's groups to those held, the first time it reads; a missing file clears the path.
    void LoadSideFile();
    /// Deletes the side file when there is one, and clears the path.
    void DeleteSideFile();

    /// The stored form inside a waypoint record. A log file name that leads out of the side folder fails the stream.
    void Read(ReadContext_t& context);

    std::wstring name;
    std::wstring placedBy;
    std::vector<Pair_t> owners;
    std::wstring type;
    std::wstring container;
    std::wstring difficulty;
    std::wstring terrain;
    std::wstring country;
    std::wstring state;
    std::vector<Description_t> shortDescriptions;
    std::vector<Description_t> longDescriptions;
    std::wstring encodedHints;
    std::wstring id;
    std::wstring available;
    std::wstring archived;
    /// Set by the GPX readers for a link to one particular cache site.
    bool flag = false;
    std::string logFileName;
    std::wstring logFilePath;

private:
    std::vector<LogGroup_t> logs_;
    std::vector<TravelBugGroup_t> travelBugs_;
    bool sideFileRead_ = false;
};

/// The logs block: the groups of logs, then the groups of travel bugs. A failure empties both.
void ReadGeocacheLogs(ReadContext_t& context, std::vector<Geocache_t::LogGroup_t>& logs,
                      std::vector<Geocache_t::TravelBugGroup_t>& travelBugs);

} // namespace zgb
