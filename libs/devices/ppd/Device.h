#pragma once

// The navigation application on the connected handheld, reached through its extension library "NalveRAPI" whose
// functions are called by name. `CreateDevice` asks which interface version the application speaks and makes the
// device object of that version; each object holds a reference to the session for its lifetime and is used by
// one thread at a time.
//
// The application's own senses are kept: "PutWaypoint" and "PutWaypointCategories" succeed with an answer of 0,
// "PutTrackPoints" with 1.

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "ioa/ProductData.h"
#include "ioa/Protocols.h"
#include "ppd/Connection.h"
#include "ppd/Records.h"
#include "ppd/RemoteApi.h"
#include "ppd/Waypoints.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bin {
class ostream;
}

namespace ppd {

inline constexpr wchar_t ExtensionLibrary[] = L"NalveRAPI";
inline constexpr wchar_t FreeSpaceLibrary[] = L"NalveRapi.dll";
inline constexpr std::uint32_t Version100 = 100;
inline constexpr std::uint32_t Version110 = 110;
inline constexpr std::size_t CategoryCount = 16;

/// Calls a remote function; `answer` is as large as the longest answer accepted and keeps its size. Gives the
/// number of bytes received. Raises Error_t for a failed call and MemoryOverflow_t for a longer answer.
std::size_t InvokeRemote(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& input,
                         glo::Bytes_t& answer);

/// One storage location as the location page shows it.
class LocationIntf_t {
public:
    virtual std::wstring GetName() const = 0;
    /// Nothing when the handheld does not say.
    virtual glo::Optional_t<std::uint64_t> GetFreeSpace() const = 0;
    /// What the current map file there takes.
    virtual std::uint32_t GetUsedSpace() const = 0;

protected:
    ~LocationIntf_t() = default;
};

/// A storage location of the navigation application.
class NalveStorageLocation_t final : public LocationIntf_t {
public:
    NalveStorageLocation_t(std::uint8_t id, std::uint8_t kind, std::uint32_t used, std::uint64_t free,
                           std::wstring name, std::wstring path)
        : id_(id), kind_(kind), used_(used), free_(free), name_(std::move(name)), path_(std::move(path))
    {
    }

    std::wstring GetName() const override { return name_; }
    glo::Optional_t<std::uint64_t> GetFreeSpace() const override { return glo::Optional_t<std::uint64_t>{free_}; }
    std::uint32_t GetUsedSpace() const override { return used_; }

    std::uint8_t GetId() const { return id_; }
    std::uint8_t GetKind() const { return kind_; }
    /// Empty for interface version 100.
    const std::wstring& GetPath() const { return path_; }

private:
    std::uint8_t id_;
    std::uint8_t kind_;
    std::uint32_t used_;
    std::uint64_t free_;
    std::wstring name_;
    std::wstring path_;
};

using StorageLocations_t = std::vector<NalveStorageLocation_t>;

/// The write stream into a storage location. Closing releases it, so that the handheld keeps the file; a stream
/// that the user abandoned is dropped without release.
class OutputStream_t : glo::NonCopyable_t {
public:
    virtual ~OutputStream_t();

    /// Opens through a remote function in stream mode. Asserts that none is open; raises Error_t.
    void Open(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& request);
    /// Raises Error_t when none is open, the handheld refuses, or fewer bytes went.
    void Write(const std::uint8_t* bytes, std::uint32_t count);
    void Close();
    void Abandon();
    bool IsOpen() const { return stream_ != nullptr; }

private:
    std::unique_ptr<RemoteStreamIntf_t> stream_;
    bool abandoned_ = false;
};

class Device_t : glo::NonCopyable_t {
public:
    virtual ~Device_t();

    virtual std::uint32_t GetApiVersion() const = 0;
    virtual ioa::ProductData_t GetUnitInfo() = 0;
    /// Appends the locations of that kind. A list that does not fit 16, 32, 64 or 128 records stays as it was.
    virtual void GetStorageLocations(StorageLocations_t& locations, std::uint8_t kind) = 0;
    virtual void OpenLocationForWrite(const NalveStorageLocation_t& location, std::uint32_t value) = 0;
    /// Writes the map-set data of the location to the stream.
    virtual void GetMapSet(const NalveStorageLocation_t& location, bin::ostream& stream) = 0;
    /// All zero.
    virtual std::unique_ptr<NalveWaypoint_t> CreateWaypoint() const = 0;
    /// Nothing when the answer is not one block.
    virtual std::unique_ptr<NalveWaypoint_t> GetWaypoint(std::uint32_t index) = 0;
    /// Asserts that the waypoint is of this version's form.
    virtual bool PutWaypoint(const NalveWaypoint_t& waypoint) = 0;
    /// Non-empty names from the handheld replace those given; version 100 has none.
    virtual void GetWaypointCategories(std::array<std::wstring, CategoryCount>& names) = 0;
    /// False without a call for version 100.
    virtual bool PutWaypointCategories(const std::array<std::wstring, CategoryCount>& names) = 0;

    std::uint32_t GetWaypointCount();
    std::uint32_t GetTrackCount();
    /// Nothing when the answer is not one record.
    std::unique_ptr<TrackRecord_t> GetTrackDescription(std::uint32_t index);
    /// Asks for `count` points from `first`; `points` must hold that many. True, with the points copied, only for
    /// an answer of exactly that many records.
    bool GetTrackPoints(std::uint32_t track, std::uint32_t first, std::vector<TrackPointRecord_t>& points);
    /// True when the handheld gave a handle (255: it made no track).
    bool PutTrack(const TrackRecord_t& description, std::uint32_t& handle);
    bool PutTrackPoints(std::uint32_t handle, const std::vector<TrackPointRecord_t>& points);
    /// Through the stream that OpenLocationForWrite opened.
    void Write(const std::uint8_t* bytes, std::uint32_t count);
    void AbandonOutputStream();

    /// Empty unless the handheld listed its protocols.
    const ioa::Protocols_t& GetProtocols() const { return protocols_; }
    bool HasProtocols() const { return hasProtocols_; }

protected:
    Device_t() = default;
    /// Names the session after the unit, and for version 110 asks the protocol list.
    void Start();
    OutputStream_t& GetOutputStream() { return output_; }

private:
    ConnectionRef_t connection_;
    OutputStream_t output_;
    ioa::Protocols_t protocols_;
    bool hasProtocols_ = false;
};

class Device100_t final : public Device_t {
public:
    Device100_t() { Start(); }

    std::uint32_t GetApiVersion() const override { return Version100; }
    ioa::ProductData_t GetUnitInfo() override;
    void GetStorageLocations(StorageLocations_t& locations, std::uint8_t kind) override;
    void OpenLocationForWrite(const NalveStorageLocation_t& location, std::uint32_t value) override;
    void GetMapSet(const NalveStorageLocation_t& location, bin::ostream& stream) override;
    std::unique_ptr<NalveWaypoint_t> CreateWaypoint() const override;
    std::unique_ptr<NalveWaypoint_t> GetWaypoint(std::uint32_t index) override;
    bool PutWaypoint(const NalveWaypoint_t& waypoint) override;
    void GetWaypointCategories(std::array<std::wstring, CategoryCount>&) override {}
    bool PutWaypointCategories(const std::array<std::wstring, CategoryCount>&) override { return false; }
};

class Device110_t final : public Device_t {
public:
    Device110_t() { Start(); }

    std::uint32_t GetApiVersion() const override { return Version110; }
    ioa::ProductData_t GetUnitInfo() override;
    void GetStorageLocations(StorageLocations_t& locations, std::uint8_t kind) override;
    void OpenLocationForWrite(const NalveStorageLocation_t& location, std::uint32_t value) override;
    void GetMapSet(const NalveStorageLocation_t& location, bin::ostream& stream) override;
    std::unique_ptr<NalveWaypoint_t> CreateWaypoint() const override;
    std::unique_ptr<NalveWaypoint_t> GetWaypoint(std::uint32_t index) override;
    bool PutWaypoint(const NalveWaypoint_t& waypoint) override;
    void GetWaypointCategories(std::array<std::wstring, CategoryCount>& names) override;
    bool PutWaypointCategories(const std::array<std::wstring, CategoryCount>& names) override;
};

/// The device of the version that the application speaks. Raises InitializationError_t when the handheld does
/// not answer, UnknownApiVersion_t for another version (the session then named after the unit when it says its
/// name), Error_t for a failed call.
std::unique_ptr<Device_t> CreateDevice();
std::uint32_t GetUnitId();

} // namespace ppd
