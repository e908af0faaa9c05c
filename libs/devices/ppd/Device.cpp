#include "ppd/Device.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/bin/ostream.h"
#include "glo/win/CodePage.h"
#include "ppd/Exception.h"
#include "ppd/RemoteApi.h"
#include "ppd/Strings.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace ppd {

namespace {

constexpr std::size_t UnitInfoSize = 44;
constexpr std::size_t UnitNameOffset = 4;
constexpr std::size_t UnitNameField = 32;
constexpr std::size_t ProtocolEntrySize = 4;
constexpr std::size_t ProtocolAnswerStep = 80;
constexpr int ProtocolAttempts = 3;
constexpr std::size_t LocationBatch = 16;
constexpr std::array<std::size_t, 4> LocationFactors{1, 2, 4, 8};
constexpr std::size_t Location100Size = 76;
constexpr std::size_t Location110Size = 556;
constexpr std::size_t Request100Size = 72;
constexpr std::size_t Request110Size = 516;
constexpr std::size_t CategoryField = 17;
constexpr std::size_t CategoryBlockSize = CategoryField * CategoryCount;
constexpr std::uint8_t PutWaypointSuccess = 0;
constexpr std::uint8_t PutTrackPointsSuccess = 1;

glo::Bytes_t U32Bytes(std::uint32_t value)
{
    glo::Bytes_t bytes(4);
    PutU32(bytes.data(), value);
    return bytes;
}

/// A call whose answer must be exactly `size` bytes.
glo::Bytes_t CallForRecord(const std::wstring& function, std::size_t size, const glo::Bytes_t& input = {})
{
    glo::Bytes_t answer(size);
    const std::size_t received = InvokeRemote(ExtensionLibrary, function, input, answer);
    glo::Assert(received == size);
    return answer;
}

/// A call whose answer is the record or nothing.
glo::Optional_t<glo::Bytes_t> CallForAnswer(const std::wstring& function, const glo::Bytes_t& input, std::size_t size)
{
    glo::Bytes_t answer(size);
    if (InvokeRemote(ExtensionLibrary, function, input, answer) != size)
        return std::nullopt;
    return answer;
}

std::uint32_t CallForU32(const std::wstring& function)
{
    return GetU32(CallForRecord(function, 4).data());
}

ioa::ProductData_t ReadUnitInfo()
{
    const glo::Bytes_t record = CallForRecord(L"GetUnitInfo", UnitInfoSize);
    ioa::ProductData_t product;
    product.softwareVersion = static_cast<std::int16_t>(GetU32(&record[36]));
    product.productId = static_cast<std::uint16_t>(GetU32(&record[40]));
    product.descriptions.push_back(
        glo::ToWide(GetText(&record[UnitNameOffset], UnitNameField), win::GetUserAnsiCodePage()));
    return product;
}

/// Asks for the locations with growing room, as the list may be long.
void ReadLocations(std::size_t recordSize, const std::function<void(const std::uint8_t*)>& take)
{
    for (const std::size_t factor : LocationFactors) {
        glo::Bytes_t answer(LocationBatch * recordSize * factor);
        std::size_t received = 0;
        try {
            received = InvokeRemote(ExtensionLibrary, L"GetStorageLocations", {}, answer);
        } catch (const MemoryOverflow_t&) {
            continue;
        }
        for (std::size_t offset = 0; offset + recordSize <= received; offset += recordSize)
            take(&answer[offset]);
        return;
    }
}

glo::Bytes_t Request100(const NalveStorageLocation_t& location, std::uint32_t value)
{
    glo::Bytes_t request(Request100Size, 0);
    request[0] = location.GetKind();
    PutU32(&request[4], value);
    PutWideText(&request[8], Request100Size - 8, location.GetName());
    return request;
}

glo::Bytes_t Request110(const NalveStorageLocation_t& location, std::uint32_t value)
{
    glo::Bytes_t request(Request110Size, 0);
    PutU32(&request[0], value);
    PutWideText(&request[4], Request110Size - 4, location.GetPath());
    return request;
}

void ReadMapSet(const glo::Bytes_t& request, bin::ostream& stream)
{
    // The map set has no size that the handheld tells first: the room grows until it fits.
    for (std::size_t room = 1 << 16;; room *= 2) {
        glo::Bytes_t answer(room);
        try {
            const std::size_t received = InvokeRemote(ExtensionLibrary, L"GetLocationOPK", request, answer);
            stream.Write(answer.data(), received);
            return;
        } catch (const MemoryOverflow_t&) {
            if (room >= (std::size_t{1} << 30))
                throw;
        }
    }
}

template <class Waypoint>
std::unique_ptr<NalveWaypoint_t> ReadWaypoint(std::uint32_t index)
{
    auto answer = CallForAnswer(L"GetWaypoint", U32Bytes(index), Waypoint::Size);
    if (!answer)
        return nullptr;
    auto waypoint = std::make_unique<Waypoint>();
    waypoint->GetBlock() = std::move(*answer);
    return waypoint;
}

template <class Waypoint>
bool WriteWaypoint(const NalveWaypoint_t& waypoint)
{
    glo::Assert(dynamic_cast<const Waypoint*>(&waypoint) != nullptr);
    const auto answer = CallForAnswer(L"PutWaypoint", waypoint.GetBlock(), 1);
    return answer && (*answer)[0] == PutWaypointSuccess;
}

} // namespace

std::size_t InvokeRemote(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& input,
                         glo::Bytes_t& answer)
{
    // Without the remote interface of the system no session can have started, which is what the caller is told.
    RemoteApiIntf_t* api = GetRemoteApi();
    if (!api)
        throw InitializationError_t{};
    glo::Bytes_t received;
    if (const Result_t result = api->Invoke(library, function, input, received); Failed(result))
        throw Error_t{result, L"\nCalling '" + function + L"' on '" + library + L"'\nInput Size: " +
                                  std::to_wstring(input.size())};
    if (received.size() > answer.size())
        throw MemoryOverflow_t{L"The answer to '" + function + L"' on '" + library + L"' has " +
                               std::to_wstring(received.size()) + L" bytes, more than the " +
                               std::to_wstring(answer.size()) + L" offered"};
    std::copy(received.begin(), received.end(), answer.begin());
    return received.size();
}

OutputStream_t::~OutputStream_t()
{
    try {
        Close();
    } catch (...) {
        // Nothing may escape a destructor; a failure to close is passed over.
    }
}

void OutputStream_t::Open(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& request)
{
    glo::Assert(stream_ == nullptr);
    RemoteApiIntf_t* api = GetRemoteApi();
    if (!api)
        throw InitializationError_t{};
    std::unique_ptr<RemoteStreamIntf_t> stream;
    // A call that reports success without giving a stream has opened nothing to write to.
    if (const Result_t result = api->InvokeStream(library, function, request, stream); Failed(result) || !stream)
        throw Error_t{result, L"\nCalling '" + function + L"' on '" + library + L"'"};
    stream_ = std::move(stream);
    abandoned_ = false;
}

void OutputStream_t::Write(const std::uint8_t* bytes, std::uint32_t count)
{
    if (!stream_)
        throw Error_t{};
    std::uint32_t written = 0;
    if (const Result_t result = stream_->Write(bytes, count, written); Failed(result))
        throw Error_t{result, {}};
    if (written < count)
        throw Error_t{L"The handheld took " + std::to_wstring(written) + L" of the " + std::to_wstring(count) +
                      L" bytes written to its location"};
}

void OutputStream_t::Close()
{
    if (!stream_)
        return;
    std::unique_ptr<RemoteStreamIntf_t> stream = std::move(stream_);
    if (!abandoned_)
        stream->Release();
}

void OutputStream_t::Abandon()
{
    abandoned_ = true;
}

Device_t::~Device_t() = default;

void Device_t::Start()
{
    const ioa::ProductData_t product = GetUnitInfo();
    // Both versions name the unit once; a list without a name leaves the connection's name as it was.
    if (!product.descriptions.empty())
        GetConnection().SetName(product.descriptions.front());
    if (GetApiVersion() != Version110)
        return;
    for (int attempt = 1; attempt <= ProtocolAttempts; ++attempt) {
        glo::Bytes_t answer(ProtocolAnswerStep * static_cast<std::size_t>(attempt));
        std::size_t received = 0;
        try {
            received = InvokeRemote(ExtensionLibrary, L"GetDevicePCP", {}, answer);
        } catch (const MemoryOverflow_t&) {
            continue;
        } catch (const Exception_t&) {
            return;
        }
        ioa::Protocols_t protocols;
        for (std::size_t offset = 0; offset + ProtocolEntrySize <= received; offset += ProtocolEntrySize)
            protocols.Append({static_cast<char>(answer[offset]),
                              static_cast<std::uint16_t>(answer[offset + 2] | answer[offset + 3] << 8)});
        protocols_ = std::move(protocols);
        hasProtocols_ = true;
        return;
    }
}

std::uint32_t Device_t::GetWaypointCount()
{
    return CallForU32(L"GetWaypointCount");
}

std::uint32_t Device_t::GetTrackCount()
{
    return CallForU32(L"GetTrackCount");
}

std::unique_ptr<TrackRecord_t> Device_t::GetTrackDescription(std::uint32_t index)
{
    const auto answer = CallForAnswer(L"GetTrackDescription", U32Bytes(index), TrackRecord_t::Size);
    if (!answer)
        return nullptr;
    auto record = std::make_unique<TrackRecord_t>();
    std::copy(answer->begin(), answer->end(), record->bytes.begin());
    return record;
}

bool Device_t::GetTrackPoints(std::uint32_t track, std::uint32_t first, std::vector<TrackPointRecord_t>& points)
{
    glo::Bytes_t request(12);
    PutU32(&request[0], track);
    PutU32(&request[4], first);
    PutU32(&request[8], static_cast<std::uint32_t>(points.size()));
    const auto answer = CallForAnswer(L"GetTrackPoints", request, points.size() * TrackPointRecord_t::Size);
    if (!answer)
        return false;
    for (std::size_t index = 0; index < points.size(); ++index)
        std::copy_n(answer->begin() + static_cast<std::ptrdiff_t>(index * TrackPointRecord_t::Size),
                    TrackPointRecord_t::Size, points[index].bytes.begin());
    return true;
}

bool Device_t::PutTrack(const TrackRecord_t& description, std::uint32_t& handle)
{
    const auto answer = CallForAnswer(L"PutTrack", glo::Bytes_t(description.bytes.begin(), description.bytes.end()), 4);
    if (!answer)
        return false;
    handle = GetU32(answer->data());
    return true;
}

bool Device_t::PutTrackPoints(std::uint32_t handle, const std::vector<TrackPointRecord_t>& points)
{
    glo::Bytes_t block(8 + points.size() * TrackPointRecord_t::Size);
    PutU32(&block[0], handle);
    PutU32(&block[4], static_cast<std::uint32_t>(points.size()));
    for (std::size_t index = 0; index < points.size(); ++index)
        std::copy(points[index].bytes.begin(), points[index].bytes.end(),
                  block.begin() + static_cast<std::ptrdiff_t>(8 + index * TrackPointRecord_t::Size));
    const auto answer = CallForAnswer(L"PutTrackPoints", block, 1);
    return answer && (*answer)[0] == PutTrackPointsSuccess;
}

void Device_t::Write(const std::uint8_t* bytes, std::uint32_t count)
{
    output_.Write(bytes, count);
}

void Device_t::AbandonOutputStream()
{
    output_.Abandon();
}

ioa::ProductData_t Device100_t::GetUnitInfo()
{
    ioa::ProductData_t product;
    product.productId = 1;
    product.softwareVersion = 1;
    product.descriptions.push_back(win::ResourceString_t{strings::NalveApplication}.GetText());
    return product;
}

void Device100_t::GetStorageLocations(StorageLocations_t& locations, std::uint8_t kind)
{
    ReadLocations(Location100Size, [&](const std::uint8_t* record) {
        if (record[1] == kind)
            locations.emplace_back(record[0], record[1], GetU32(record + 4), GetU32(record + 8),
                                   GetWideText(record + 12, 64), std::wstring{});
    });
}

void Device100_t::OpenLocationForWrite(const NalveStorageLocation_t& location, std::uint32_t value)
{
    GetOutputStream().Open(ExtensionLibrary, L"OpenLocationForWrite", Request100(location, value));
}

void Device100_t::GetMapSet(const NalveStorageLocation_t& location, bin::ostream& stream)
{
    ReadMapSet(Request100(location, 0), stream);
}

std::unique_ptr<NalveWaypoint_t> Device100_t::CreateWaypoint() const
{
    return std::make_unique<NalveWaypointD109_t>();
}

std::unique_ptr<NalveWaypoint_t> Device100_t::GetWaypoint(std::uint32_t index)
{
    return ReadWaypoint<NalveWaypointD109_t>(index);
}

bool Device100_t::PutWaypoint(const NalveWaypoint_t& waypoint)
{
    return WriteWaypoint<NalveWaypointD109_t>(waypoint);
}

ioa::ProductData_t Device110_t::GetUnitInfo()
{
    return ReadUnitInfo();
}

void Device110_t::GetStorageLocations(StorageLocations_t& locations, std::uint8_t kind)
{
    ReadLocations(Location110Size, [&](const std::uint8_t* record) {
        if (record[0] == kind)
            locations.emplace_back(0, record[0], GetU32(record + 4), GetU32(record + 8),
                                   glo::ToWide(GetText(record + 12, 32), win::GetUserAnsiCodePage()),
                                   GetWideText(record + 44, 512));
    });
}

void Device110_t::OpenLocationForWrite(const NalveStorageLocation_t& location, std::uint32_t value)
{
    GetOutputStream().Open(ExtensionLibrary, L"OpenLocationForWrite", Request110(location, value));
}

void Device110_t::GetMapSet(const NalveStorageLocation_t& location, bin::ostream& stream)
{
    ReadMapSet(Request110(location, 0), stream);
}

std::unique_ptr<NalveWaypoint_t> Device110_t::CreateWaypoint() const
{
    return std::make_unique<NalveWaypointD110_t>();
}

std::unique_ptr<NalveWaypoint_t> Device110_t::GetWaypoint(std::uint32_t index)
{
    return ReadWaypoint<NalveWaypointD110_t>(index);
}

bool Device110_t::PutWaypoint(const NalveWaypoint_t& waypoint)
{
    return WriteWaypoint<NalveWaypointD110_t>(waypoint);
}

void Device110_t::GetWaypointCategories(std::array<std::wstring, CategoryCount>& names)
{
    const glo::Bytes_t block = CallForRecord(L"GetWaypointCategories", CategoryBlockSize);
    for (std::size_t index = 0; index < CategoryCount; ++index) {
        std::wstring name =
            glo::ToWide(GetText(&block[index * CategoryField], CategoryField), win::GetUserAnsiCodePage());
        if (!name.empty())
            names[index] = std::move(name);
    }
}

bool Device110_t::PutWaypointCategories(const std::array<std::wstring, CategoryCount>& names)
{
    glo::Bytes_t block(CategoryBlockSize, 0);
    for (std::size_t index = 0; index < CategoryCount; ++index) {
        const std::string narrow = glo::ToNarrow(names[index], win::GetUserAnsiCodePage());
        std::copy_n(narrow.begin(), std::min(narrow.size(), CategoryField),
                    block.begin() + static_cast<std::ptrdiff_t>(index * CategoryField));
    }
    const auto answer = CallForAnswer(L"PutWaypointCategories", block, 1);
    return answer && (*answer)[0] == PutWaypointSuccess;
}

std::unique_ptr<Device_t> CreateDevice()
{
    const ConnectionRef_t connection;
    const std::uint32_t version = CallForU32(L"GetNalveRAPIVersion");
    if (version == Version100)
        return std::make_unique<Device100_t>();
    if (version == Version110)
        return std::make_unique<Device110_t>();
    try {
        const ioa::ProductData_t product = ReadUnitInfo();
        if (!product.descriptions.empty())
            GetConnection().SetName(product.descriptions.front());
    } catch (...) {
        // The unit's name only helps the message; the version is refused either way.
    }
    throw UnknownApiVersion_t{Extended, L"\nVersion: " + std::to_wstring(version)};
}

std::uint32_t GetUnitId()
{
    return CallForU32(L"GetUnitId");
}

} // namespace ppd
