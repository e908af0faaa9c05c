/*
 * Reads a geocache description from a store record or converts one from the older record type, and
 * supplies its logs and travel bugs on demand. A record read with a side folder carries just the
 * name of a log file, which `GetLogs` or `GetTravelBugs` loads when its list is empty. Without a
 * side folder the logs follow inline, and the same `ReadGeocacheLogs` handles both cases. Failures
 * are tracked in the context, so the loops test it on every pass and results are taken over only
 * while it is good.
 */
#include "zgb/Geocache.h"

#include "geo/Streams.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Uuid.h"
#include "glo/doc/FileReader.h"
#include "glo/win/FileSystem.h"
#include "zgb/Folders.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <algorithm>
#include <iterator>

namespace zgb {
namespace {

/// The smallest stored size of one item of a list: counts are checked against it before anything is reserved.
constexpr std::size_t MinTextBytes = 1;

// Pairs read before a failure stay in the vector. Callers here ignore the result and rely on the
// context, which keeps the failure.
bool ReadPairs(ReadContext_t& context, std::vector<Geocache_t::Pair_t>& pairs)
{
    const auto count = context.GetStream().Get<std::uint32_t>();
    if (!RequireCount(context, count, 2 * MinTextBytes))
        return false;
    for (std::uint32_t i = 0; i < count && context.IsGood(); ++i) {
        std::wstring first = ReadText(context);
        std::wstring second = ReadText(context);
        pairs.emplace_back(std::move(first), std::move(second));
    }
    return context.IsGood();
}

void ReadDescriptions(ReadContext_t& context, std::vector<Geocache_t::Description_t>& descriptions)
{
    const auto count = context.GetStream().Get<std::uint32_t>();
    // The least size of a description is one text and the byte of its html flag, thus 2.
    if (!RequireCount(context, count, MinTextBytes + 1))
        return;
    for (std::uint32_t i = 0; i < count && context.IsGood(); ++i) {
        std::wstring text = ReadText(context);
        const auto html = context.GetStream().Get<std::uint8_t>();
        descriptions.emplace_back(std::move(text), html);
    }
}

std::wstring OrEmpty(const glo::Optional_t<std::wstring>& text)
{
    return text.GetOr({});
}

} // namespace

// Reads the log groups and then the travel bug groups, each list led by its count. The order is
// that of the stream and must not change. Pass lists that may be lost: on failure both are
// emptied, including what they held before the call.
void ReadGeocacheLogs(ReadContext_t& context, std::vector<Geocache_t::LogGroup_t>& logs,
                      std::vector<Geocache_t::TravelBugGroup_t>& travelBugs)
{
    bin::istream& stream = context.GetStream();
    const auto groups = stream.Get<std::uint32_t>();
    // Even an empty group takes the 4 bytes of its own entry count.
    if (RequireCount(context, groups, 4)) {
        for (std::uint32_t g = 0; g < groups && context.IsGood(); ++g) {
            const auto entries = stream.Get<std::uint32_t>();
            // An entry holds at least three 4-byte counts (finders, texts, positions) and three
            // texts (date, type, id): 4 * 3 + 3 * 1 = 15 bytes, so ten entries need at least 150.
            if (!RequireCount(context, entries, 4 * 3 + 3 * MinTextBytes))
                break;
            Geocache_t::LogGroup_t group;
            for (std::uint32_t e = 0; e < entries && context.IsGood(); ++e) {
                GeocacheLog_t log;
                log.date = ReadText(context);
                log.type = ReadText(context);
                ReadPairs(context, log.finders);
                ReadPairs(context, log.texts);
                const auto positions = stream.Get<std::uint32_t>();
                if (!RequireCount(context, positions, 8))
                    break;
                for (std::uint32_t p = 0; p < positions && context.IsGood(); ++p) {
                    geo::Position_t position;
                    stream >> position;
                    log.positions.push_back(position);
                }
                log.id = ReadText(context);
                group.push_back(std::move(log));
            }
            logs.push_back(std::move(group));
        }
    }
    const auto bugGroups = stream.Get<std::uint32_t>();
    if (RequireCount(context, bugGroups, 4)) {
        for (std::uint32_t g = 0; g < bugGroups && context.IsGood(); ++g) {
            const auto count = stream.Get<std::uint32_t>();
            // The three texts are name, id and ref.
            if (!RequireCount(context, count, 3 * MinTextBytes))
                break;
            Geocache_t::TravelBugGroup_t group;
            for (std::uint32_t i = 0; i < count && context.IsGood(); ++i) {
                TravelBug_t bug;
                bug.name = ReadText(context);
                bug.id = ReadText(context);
                bug.ref = ReadText(context);
                group.push_back(std::move(bug));
            }
            travelBugs.push_back(std::move(group));
        }
    }
    // The loops above may have stored half-read groups by the time the context fails, so a caller
    // gets either everything or nothing.
    if (!context.IsGood()) {
        logs.clear();
        travelBugs.clear();
    }
}

// Texts missing in the old record become empty. The logs are copied into memory, and a new log
// file name is made even if there are none.
Geocache_t::Geocache_t(const Geocache100to143_t& old)
    : name(OrEmpty(old.name)),
      placedBy(OrEmpty(old.placedBy)),
      owners(old.owners),
      type(OrEmpty(old.type)),
      container(OrEmpty(old.container)),
      difficulty(OrEmpty(old.difficulty)),
      terrain(OrEmpty(old.terrain)),
      country(OrEmpty(old.country)),
      state(OrEmpty(old.state)),
      shortDescriptions(old.shortDescriptions),
      encodedHints(OrEmpty(old.encodedHints)),
      id(old.id),
      available(old.available),
      archived(old.archived),
      logFileName(glo::NewUuidText())
{
    for (const auto& [text, html] : old.longDescriptions)
        longDescriptions.emplace_back(text, html);
    for (const auto& oldGroup : old.logs) {
        LogGroup_t group;
        for (const auto& oldLog : oldGroup) {
            GeocacheLog_t log;
            log.date = OrEmpty(oldLog.date);
            log.type = OrEmpty(oldLog.type);
            log.finders = oldLog.finders;
            log.texts = oldLog.texts;
            for (const auto& position : oldLog.positions)
                log.positions.push_back(position.GetPosition());
            log.id = OrEmpty(oldLog.id);
            group.push_back(std::move(log));
        }
        // Groups without entries are dropped, here and for the travel bugs below.
        if (!group.empty())
            logs_.push_back(std::move(group));
    }
    for (const auto& oldGroup : old.travelBugs) {
        TravelBugGroup_t group;
        for (const auto& oldBug : oldGroup)
            group.push_back({OrEmpty(oldBug.name), oldBug.id, oldBug.ref});
        if (!group.empty())
            travelBugs_.push_back(std::move(group));
    }
}

// A description without a log file name gets one with its first group, while an existing name is
// kept, so later groups do not change it. `AddTravelBugGroup` follows the same rule.
void Geocache_t::AddLogGroup(const LogGroup_t& group)
{
    logs_.push_back(group);
    if (logFileName.empty())
        logFileName = glo::NewUuidText();
}

void Geocache_t::AddTravelBugGroup(const TravelBugGroup_t& group)
{
    travelBugs_.push_back(group);
    if (logFileName.empty())
        logFileName = glo::NewUuidText();
}

// Not const, since the first call may read the side file. That file holds both lists, so this call
// can also fill the travel bugs. Groups already in memory are returned without a look at the file.
const std::vector<Geocache_t::LogGroup_t>& Geocache_t::GetLogs()
{
    if (logs_.empty() && !logFilePath.empty())
        LoadSideFile();
    return logs_;
}

const std::vector<Geocache_t::TravelBugGroup_t>& Geocache_t::GetTravelBugs()
{
    if (travelBugs_.empty() && !logFilePath.empty())
        LoadSideFile();
    return travelBugs_;
}

void Geocache_t::LoadSideFile()
{
    // The file's groups are added once: either list may be empty in the file, and asking for it again must not add
    // the other list's groups a second time.
    if (sideFileRead_)
        return;
    // With the path cleared, later calls no longer look for a file that is gone, unlike a file
    // that exists but fails to read.
    if (!win::IsFile(logFilePath)) {
        logFilePath.clear();
        return;
    }
    try {
        doc::FileReader_t file{logFilePath};
        ReadContext_t context{file.GetStream(), file.GetHeader(), file.GetFolder()};
        // A header without a code page leaves the texts unreadable: such a file holds no logs for us.
        if (!context.IsGood() || !file.GetStream().GetCodePage())
            return;
        // Local lists are needed because `ReadGeocacheLogs` empties the lists it is given when it
        // fails, which would lose groups added in memory.
        std::vector<LogGroup_t> logs;
        std::vector<TravelBugGroup_t> travelBugs;
        ReadGeocacheLogs(context, logs, travelBugs);
        // Groups added in memory stay, and the file's follow them; a file that fails to read adds nothing and is
        // tried again later, rather than emptying what was added.
        if (!context.IsGood())
            return;
        std::ranges::move(logs, std::back_inserter(logs_));
        std::ranges::move(travelBugs, std::back_inserter(travelBugs_));
        sideFileRead_ = true;
    } catch (const glo::Exception_t&) {
        // A side file that cannot be opened, or whose header is damaged, holds no logs for us, like one whose logs
        // fail to read: the lists stay empty and the path stays, so that a later call tries the file again.
    }
}

// Clearing the path keeps `GetLogs` and `GetTravelBugs` from looking for the deleted file. Groups
// already loaded stay in memory.
void Geocache_t::DeleteSideFile()
{
    if (!logFilePath.empty() && win::IsFile(logFilePath)) {
        win::DeleteFile(logFilePath);
        logFilePath.clear();
    }
}

void Geocache_t::Read(ReadContext_t& context)
{
    if (!context.IsGood())
        return;
    // Everything goes into a separate object first, so a record that breaks off midway leaves this
    // description as it was. The fields must be read in exactly this order.
    Geocache_t read;
    read.name = ReadText(context);
    read.placedBy = ReadText(context);
    ReadPairs(context, read.owners);
    read.type = ReadText(context);
    read.container = ReadText(context);
    read.difficulty = ReadText(context);
    read.terrain = ReadText(context);
    read.country = ReadText(context);
    read.state = ReadText(context);
    ReadDescriptions(context, read.shortDescriptions);
    ReadDescriptions(context, read.longDescriptions);
    read.encodedHints = ReadText(context);
    read.id = ReadText(context);
    read.available = ReadText(context);
    read.archived = ReadText(context);
    read.flag = context.GetStream().Get<bool>();
    if (!context.IsGood())
        return;
    // The side folder decides the layout of the record's end: a file name here, or the logs
    // themselves in the other branch. Taking the wrong branch would misread all that follows.
    if (context.HasSideFolder()) {
        read.logFileName = ReadNarrowText(context);
        if (!context.IsGood())
            return;
        // An empty name is valid and means no side file: the path stays unset, and nothing is
        // loaded later.
        if (!read.logFileName.empty()) {
            // The side file is deleted with the description: a store file may name only one of its own folder.
            const auto path = ConfineName(GetGeocacheLogsFolder(context.GetSideFolder()),
                                          glo::ToWide(read.logFileName, glo::AsciiCodePage));
            if (!path) {
                context.Fail();
                return;
            }
            read.logFilePath = *path;
        }
    } else {
        ReadGeocacheLogs(context, read.logs_, read.travelBugs_);
    }
    // The move replaces the whole object, including lists already loaded and the mark that the
    // side file was read, so the new path is read afresh.
    if (context.IsGood())
        *this = std::move(read);
}

} // namespace zgb
