/*
 * Plays a handheld's remote interface from plain in-memory data, so that code calling the
 * interface can run without a device. Remote calls arrive at Invoke, which records the name, lets
 * a test's override answer first and otherwise passes to Answer, where the function name picks a
 * branch that builds or reads little-endian records. Stream calls enter through InvokeStream and
 * leave their data in streams. File calls work on the files and folders containers under paths
 * with forward slashes, and their handles come from one counter shared with searches.
 */
#include "ppd/testing/SimulatedHandheld.h"

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/win/CodePage.h"

#include <algorithm>
#include <cstring>

namespace ppd::testing {

namespace {

constexpr Result_t Failure = -2147467259;
constexpr std::uint32_t ErrorPathNotFound = 3;

// Overwrites four existing bytes, lowest first, so callers size the record beforehand. 0x01020304
// at offset 4 puts 04 03 02 01 into bytes 4 to 7, whatever the byte order of the machine.
void Put32(glo::Bytes_t& bytes, std::size_t offset, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index)
        bytes[offset + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value >> (8 * index));
}

// Inverse of Put32: it starts at the highest byte and shifts down, so 2C 01 00 00 gives 300. The
// caller must make sure that four bytes exist from offset on.
std::uint32_t Get32(const glo::Bytes_t& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = value << 8 | bytes[offset + static_cast<std::size_t>(index)];
    return value;
}

// Writes two bytes per character, low byte first, and no terminator. The text ends in zeros
// because callers zero the record first; offset plus twice the length must stay within the record.
void PutWide(glo::Bytes_t& bytes, std::size_t offset, const std::wstring& text)
{
    for (std::size_t index = 0; index < text.size(); ++index) {
        bytes[offset + 2 * index] = static_cast<std::uint8_t>(text[index]);
        bytes[offset + 2 * index + 1] = static_cast<std::uint8_t>(text[index] >> 8);
    }
}

// Folds both separator styles into one map key. Letter case stays, so paths that differ in case
// are different entries.
std::wstring Normal(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

// Gives "/a/b" for "/a/b/c" and an empty string for "/a" or "a". Callers take empty as the top
// level: AddFile ends its loop there, and CreateFile and CreateDirectory then require no parent.
std::wstring Parent(const std::wstring& path)
{
    const std::size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos || slash == 0 ? std::wstring{} : path.substr(0, slash);
}

// Keeps the vector and an index rather than a pointer to the element, because opening another
// stream can reallocate streams and move its elements. The vector belongs to the handheld, so a
// stream must not be used after the handheld is gone.
class OpenStream_t final : public RemoteStreamIntf_t {
public:
    OpenStream_t(std::vector<SimulatedHandheld_t::Stream_t>& streams, std::size_t index)
        : streams_(streams), index_(index)
    {
    }
    Result_t Write(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) override
    {
        streams_[index_].writes.push_back(count);
        streams_[index_].bytes.insert(streams_[index_].bytes.end(), bytes, bytes + count);
        written = count;
        return 0;
    }
    void Release() override { streams_[index_].released = true; }

private:
    std::vector<SimulatedHandheld_t::Stream_t>& streams_;
    std::size_t index_;
};

} // namespace

glo::Bytes_t MakePointRecord(std::int32_t latitude, std::int32_t longitude, bool newSegment)
{
    glo::Bytes_t record(24, 0);
    Put32(record, 0, static_cast<std::uint32_t>(latitude));
    Put32(record, 4, static_cast<std::uint32_t>(longitude));
    // One float marks both fields as unknown. memcpy takes its bit pattern without breaking the
    // aliasing rules, and Put32 then fixes the byte order.
    const float unknown = 1.0e25F;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &unknown, sizeof bits);
    Put32(record, 12, bits);
    Put32(record, 16, bits);
    record[20] = newSegment ? 1 : 0;
    return record;
}

SimulatedHandheld_t::SimulatedHandheld_t()
{
    SetRemoteApi(this);
}

SimulatedHandheld_t::~SimulatedHandheld_t()
{
    // Later calls must not reach a destroyed object. An interface installed before this one is not
    // put back, so two handhelds should not overlap in lifetime.
    SetRemoteApi(nullptr);
}

void SimulatedHandheld_t::AddFile(const std::wstring& path, glo::Bytes_t bytes)
{
    const std::wstring normal = Normal(path);
    files[normal] = std::move(bytes);
    // "/a/b/c.txt" adds "/a/b" and then "/a"; without them CreateFile would refuse a new file
    // beside this one.
    for (std::wstring folder = Parent(normal); !folder.empty(); folder = Parent(folder))
        folders.insert(folder);
}

Result_t SimulatedHandheld_t::InitEx(InitRecord_t& record)
{
    // Failed attempts count as well, since the counter goes up before initResult is looked at.
    ++inits;
    if (Failed(initResult))
        return initResult;
    // When connected is false the call still succeeds but leaves record.connected unset, so a test
    // can play a device that never reports in.
    if (connected)
        record.connected.Set();
    return 0;
}

Result_t SimulatedHandheld_t::Uninit()
{
    ++uninits;
    return 0;
}

Result_t SimulatedHandheld_t::Invoke(const std::wstring& library, const std::wstring& function,
                                     const glo::Bytes_t& input, glo::Bytes_t& answer)
{
    // Recorded before any check, so calls also lists the ones that fail.
    calls.push_back(function);
    answer.clear();
    // An override wins even when hasApplication is false. Its key holds the library name exactly
    // as the caller spelled it, so the two names accepted below need separate entries.
    if (const auto found = overrides.find(library + L"/" + function); found != overrides.end())
        return found->second(input, answer);
    if (!hasApplication || (library != L"NalveRAPI" && library != L"NalveRapi.dll"))
        return Failure;
    return Answer(function, input, answer);
}

Result_t SimulatedHandheld_t::Answer(const std::wstring& function, const glo::Bytes_t& input, glo::Bytes_t& answer)
{
    const auto u32 = [&](std::uint32_t value) {
        answer.assign(4, 0);
        Put32(answer, 0, value);
        return 0;
    };
    if (function == L"GetNalveRAPIVersion")
        return u32(version);
    if (function == L"GetUnitId")
        return u32(unitId);
    if (function == L"GetWaypointCount")
        return u32(static_cast<std::uint32_t>(waypoints.size()));
    if (function == L"GetTrackCount")
        return u32(static_cast<std::uint32_t>(tracks.size()));
    if (function == L"GetUnitInfo") {
        answer.assign(44, 0);
        // At most 31 bytes go into the 32 from offset 4 on, which leaves byte 35 zero as
        // terminator before the numbers at 36 and 40.
        std::memcpy(&answer[4], unitName.data(), std::min<std::size_t>(unitName.size(), 31));
        Put32(answer, 36, softwareVersion);
        Put32(answer, 40, productId);
        return 0;
    }
    if (function == L"GetDevicePCP") {
        if (!listsProtocols)
            return Failure;
        // Four bytes per entry: letter, zero, then the number with its low byte first. The entry D
        // with 301 becomes 44 00 2D 01. An empty list succeeds with an empty answer, while
        // listsProtocols set to false makes the call fail.
        for (const auto& [letter, number] : protocols)
            answer.insert(answer.end(), {static_cast<std::uint8_t>(letter), 0, static_cast<std::uint8_t>(number),
                                         static_cast<std::uint8_t>(number >> 8)});
        return 0;
    }
    if (function == L"GetStorageLocations") {
        for (const SimLocation_t& location : locations) {
            // Version 100 has its own layout with id, kind and a wide name in bytes 12 to 75.
            // Other versions get 556 bytes without the id: a narrow name of up to 31 bytes at 12
            // and a wide path from 44 on. Used and free space sit at 4 and 8 in both.
            glo::Bytes_t record(version == 100 ? 76 : 556, 0);
            if (version == 100) {
                record[0] = location.id;
                record[1] = location.kind;
                PutWide(record, 12, location.name);
            } else {
                record[0] = location.kind;
                const std::string narrow = glo::ToNarrow(location.name, win::GetUserAnsiCodePage());
                std::memcpy(&record[12], narrow.data(), std::min<std::size_t>(narrow.size(), 31));
                PutWide(record, 44, location.path);
            }
            Put32(record, 4, location.used);
            Put32(record, 8, location.free);
            answer.insert(answer.end(), record.begin(), record.end());
        }
        return 0;
    }
    if (function == L"GetLocationOPK") {
        answer = mapSet;
        return 0;
    }
    if (function == L"GetWaypoint") {
        const std::uint32_t index = Get32(input, 0);
        // An index past the end still succeeds; the caller can tell from the empty answer.
        if (index < waypoints.size())
            answer = waypoints[index];
        return 0;
    }
    if (function == L"PutWaypoint") {
        // Refusal travels in the answer byte, 1 instead of 0, while the call itself succeeds. With
        // acceptedWaypoints at 2 the third block is refused and not recorded, and so are later
        // ones, because the count stays at 2.
        answer.assign(1, sentWaypoints.size() < acceptedWaypoints ? 0 : 1);
        if (answer[0] == 0)
            sentWaypoints.push_back(input);
        return 0;
    }
    if (function == L"GetWaypointCategories") {
        answer.assign(272, 0);
        // Sixteen slots of 17 bytes make the 272. A name is cut to 16 bytes, so its slot keeps a
        // closing zero; category 2 starts at byte 34.
        for (std::size_t index = 0; index < 16 && index < categories.size(); ++index)
            std::memcpy(&answer[index * 17], categories[index].data(),
                        std::min<std::size_t>(categories[index].size(), 16));
        return 0;
    }
    if (function == L"PutWaypointCategories") {
        sentCategories.push_back(input);
        answer.assign(1, 0);
        return 0;
    }
    if (function == L"GetTrackDescription") {
        const std::uint32_t index = Get32(input, 0);
        if (index >= tracks.size())
            return 0;
        const SimTrack_t& track = tracks[index];
        answer.assign(60, 0);
        answer[0] = track.display;
        answer[1] = track.colour;
        Put32(answer, 4, static_cast<std::uint32_t>(track.points.size()));
        // The name has the 52 bytes from offset 8 to the end, the last of which stays zero.
        std::memcpy(&answer[8], track.name.data(), std::min<std::size_t>(track.name.size(), 51));
        return 0;
    }
    if (function == L"GetTrackPoints") {
        const std::array<std::uint32_t, 3> request{Get32(input, 0), Get32(input, 4), Get32(input, 8)};
        pointRequests.push_back(request);
        if (request[0] >= tracks.size())
            return 0;
        const SimTrack_t& track = tracks[request[0]];
        // A request running past the end is cut short: with 250 points, first 200 and count 100
        // give 50 records, or 1200 bytes.
        for (std::uint32_t index = request[1]; index < request[1] + request[2] && index < track.points.size(); ++index)
            answer.insert(answer.end(), track.points[index].begin(), track.points[index].end());
        return 0;
    }
    if (function == L"PutTrack") {
        // Starts the entry that later PutTrackPoints calls fill. They go to the newest track,
        // without comparing the handle in their input.
        sentTracks.push_back({input, {}, {}});
        return u32(trackHandle);
    }
    if (function == L"PutTrackPoints") {
        const std::uint32_t count = Get32(input, 4);
        if (!sentTracks.empty()) {
            sentTracks.back().blocks.push_back(count);
            for (std::uint32_t index = 0; index < count; ++index) {
                // Points follow the 8-byte head at 24 bytes each, so a count of 2 takes bytes 8 to
                // 31 and 32 to 55. The input must be as long as its count says.
                const auto begin = input.begin() + 8 + 24 * static_cast<std::ptrdiff_t>(index);
                sentTracks.back().points.emplace_back(begin, begin + 24);
            }
        }
        answer.assign(1, 1);
        return 0;
    }
    if (function == L"GetDiskFreeSpace") {
        std::wstring path;
        for (std::size_t index = 0; index + 1 < input.size(); index += 2)
            path.push_back(static_cast<wchar_t>(input[index] | input[index + 1] << 8));
        // The decoded text is looked up as sent, without Normal, so keys of freeSpace must match
        // it character for character, separators included.
        const auto found = freeSpace.find(path);
        if (found == freeSpace.end())
            return Failure;
        answer = found->second;
        return 0;
    }
    return Failure;
}

Result_t SimulatedHandheld_t::InvokeStream(const std::wstring& library, const std::wstring& function,
                                           const glo::Bytes_t& input, std::unique_ptr<RemoteStreamIntf_t>& stream)
{
    // Overrides are not consulted for streams, and just one spelling of the library name is
    // accepted here.
    calls.push_back(function);
    if (!hasApplication || library != L"NalveRAPI" || function != L"OpenLocationForWrite")
        return Failure;
    streams.push_back({input, {}, {}, false});
    stream = std::make_unique<OpenStream_t>(streams, streams.size() - 1);
    return 0;
}

Handle_t SimulatedHandheld_t::CreateFile(const std::wstring& path, std::uint32_t, std::uint32_t,
                                         std::uint32_t disposition, std::uint32_t)
{
    const std::wstring normal = Normal(path);
    const bool exists = files.contains(normal);
    if (!exists && (disposition == OpenExisting)) {
        lastError_ = ErrorFileNotFound;
        return InvalidHandle;
    }
    const std::wstring parent = Parent(normal);
    // An existing file skips this check; a new one needs its folder, unless it lies at the top
    // level.
    if (!exists && !parent.empty() && !folders.contains(parent)) {
        lastError_ = ErrorPathNotFound;
        return InvalidHandle;
    }
    if (disposition == CreateAlways || !exists)
        files[normal].clear();
    // Each handle has its own position but shares the content in files with other handles on the
    // same path.
    open_[next_] = {normal, 0};
    return next_++;
}

bool SimulatedHandheld_t::ReadFile(Handle_t file, std::uint8_t* buffer, std::uint32_t count, std::uint32_t& read)
{
    const auto open = open_.find(file);
    if (open == open_.end())
        return false;
    const glo::Bytes_t& bytes = files[open->second.path];
    // A position past the end reads nothing and still succeeds. In a file of 10 bytes, 5 requested
    // at position 8 give 2 and move the position to 10.
    const std::size_t start = std::min(open->second.position, bytes.size());
    read = static_cast<std::uint32_t>(std::min<std::size_t>(count, bytes.size() - start));
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), read, buffer);
    open->second.position = start + read;
    return true;
}

bool SimulatedHandheld_t::WriteFile(Handle_t file, const std::uint8_t* bytes, std::uint32_t count,
                                    std::uint32_t& written)
{
    const auto open = open_.find(file);
    if (open == open_.end())
        return false;
    glo::Bytes_t& content = files[open->second.path];
    // A low writeLimit yields a short write that still reports success, so callers have to compare
    // written with count.
    written = static_cast<std::uint32_t>(std::min<std::size_t>(count, writeLimit));
    // Growing fills gaps with zeros: 3 bytes written at position 6 of a 4-byte file make it 9
    // long, with bytes 4 and 5 zero.
    if (content.size() < open->second.position + written)
        content.resize(open->second.position + written);
    std::copy_n(bytes, written, content.begin() + static_cast<std::ptrdiff_t>(open->second.position));
    open->second.position += written;
    return true;
}

bool SimulatedHandheld_t::SetFilePointer(Handle_t file, std::int32_t offset, std::uint32_t method)
{
    const auto open = open_.find(file);
    if (open == open_.end() || method != SeekFromStart || offset < 0)
        return false;
    open->second.position = static_cast<std::size_t>(offset);
    return true;
}

glo::Optional_t<std::uint64_t> SimulatedHandheld_t::GetFileSize(Handle_t file)
{
    const auto open = open_.find(file);
    if (open == open_.end())
        return std::nullopt;
    return files[open->second.path].size();
}

bool SimulatedHandheld_t::CloseHandle(Handle_t handle)
{
    // False for a handle already closed, and for one from FindFirstFile, which needs FindClose.
    return open_.erase(handle) == 1;
}

Handle_t SimulatedHandheld_t::FindFirstFile(const std::wstring& path, FindData_t& found)
{
    // Runs before the lookup, so this search already sees what the callback changed.
    if (onFind)
        onFind(path);
    const std::wstring normal = Normal(path);
    const std::size_t slash = normal.rfind(L'/');
    found.name = slash == std::wstring::npos ? normal : normal.substr(slash + 1);
    if (const auto file = files.find(normal); file != files.end()) {
        found.size = file->second.size();
    } else if (folders.contains(normal)) {
        found.attributes = 0x10;
    } else {
        lastError_ = ErrorFileNotFound;
        return InvalidHandle;
    }
    // The handle carries no state; it is kept so that GetOpenHandles can show a missing FindClose.
    searches_.insert(next_);
    return next_++;
}

bool SimulatedHandheld_t::FindClose(Handle_t search)
{
    return searches_.erase(search) == 1;
}

bool SimulatedHandheld_t::CreateDirectory(const std::wstring& path)
{
    const std::wstring normal = Normal(path);
    if (folders.contains(normal) || files.contains(normal)) {
        lastError_ = ErrorAlreadyExists;
        return false;
    }
    // Creates a single level: "/a/b" fails with ErrorPathNotFound until "/a" exists.
    const std::wstring parent = Parent(normal);
    if (!parent.empty() && !folders.contains(parent)) {
        lastError_ = ErrorPathNotFound;
        return false;
    }
    folders.insert(normal);
    return true;
}

bool SimulatedHandheld_t::CreateProcess(const std::wstring& application, const std::wstring& arguments)
{
    processes.emplace_back(application, arguments);
    return !processesFail;
}

} // namespace ppd::testing
