#pragma once

// A handheld for the tests, at the level of the remote interface: files and folders in memory, processes that are
// only recorded, and the navigation application's extension library as plain data that the test fills in and
// reads back. It encodes its records by hand, so that it shares nothing with the library it checks. Installed
// for its lifetime.

#include "glo/Bytes.h"
#include "glo/Optional.h"
#include "ppd/RemoteApi.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ppd::testing {

/// One storage location of the application as the test declares it.
struct SimLocation_t {
    std::uint8_t id = 0;
    std::uint8_t kind = 1;
    std::uint32_t used = 0;
    std::uint32_t free = 0;
    std::wstring name;
    /// Interface version 110 only.
    std::wstring path;
};

struct SimTrack_t {
    std::string name;
    std::uint8_t display = 1;
    std::uint8_t colour = 255;
    /// 24-byte point records.
    std::vector<glo::Bytes_t> points;
};

/// What was sent as one track.
struct SentTrack_t {
    glo::Bytes_t description;
    /// The point counts of the blocks, in order, and the points.
    std::vector<std::uint32_t> blocks;
    std::vector<glo::Bytes_t> points;
};

class SimulatedHandheld_t final : public RemoteApiIntf_t {
public:
    SimulatedHandheld_t();
    ~SimulatedHandheld_t() override;
    SimulatedHandheld_t(const SimulatedHandheld_t&) = delete;
    SimulatedHandheld_t& operator=(const SimulatedHandheld_t&) = delete;

    // The session.
    bool connected = true;
    Result_t initResult = 0;
    int inits = 0;
    int uninits = 0;

    // The navigation application; without it every remote call fails.
    bool hasApplication = true;
    std::uint32_t version = 110;
    std::string unitName = "Nalve Handheld";
    std::uint32_t unitId = 3456789;
    std::uint32_t softwareVersion = 420;
    std::uint32_t productId = 901;
    /// Protocol entries (letter, number) of interface version 110; none answers with a failure.
    std::vector<std::pair<char, std::uint16_t>> protocols;
    bool listsProtocols = true;
    std::vector<SimLocation_t> locations;
    /// The map-set data of every location.
    glo::Bytes_t mapSet;
    /// Blocks of 312 or 324 bytes; an empty one answers with nothing.
    std::vector<glo::Bytes_t> waypoints;
    std::vector<std::string> categories = std::vector<std::string>(16);
    std::vector<SimTrack_t> tracks;
    /// PutWaypoint refuses from this many on.
    std::size_t acceptedWaypoints = ~std::size_t{0};
    /// PutTrack answers this handle.
    std::uint32_t trackHandle = 7;
    /// Answers of GetDiskFreeSpace by folder: 8 bytes give the value; a missing folder fails.
    std::map<std::wstring, glo::Bytes_t> freeSpace;

    // What the application received.
    std::vector<glo::Bytes_t> sentWaypoints;
    std::vector<glo::Bytes_t> sentCategories;
    std::vector<SentTrack_t> sentTracks;
    /// "GetTrackPoints" requests: track, first, count.
    std::vector<std::array<std::uint32_t, 3>> pointRequests;
    /// Every call by name, in order.
    std::vector<std::wstring> calls;
    /// Streams opened with "OpenLocationForWrite": the request, the writes and whether it was released.
    struct Stream_t {
        glo::Bytes_t request;
        std::vector<std::uint32_t> writes;
        glo::Bytes_t bytes;
        bool released = false;
    };
    std::vector<Stream_t> streams;
    /// A function of the test answers in place of the application; by "library/function".
    std::map<std::wstring, std::function<Result_t(const glo::Bytes_t&, glo::Bytes_t&)>> overrides;

    // Files and folders by path, "/" separators; folders include their parents.
    std::map<std::wstring, glo::Bytes_t> files;
    std::set<std::wstring> folders;
    std::vector<std::pair<std::wstring, std::wstring>> processes;
    bool processesFail = false;
    /// A write to a file writes at most this many bytes.
    std::size_t writeLimit = ~std::size_t{0};
    /// Called before every file search, to let a test change the files meanwhile.
    std::function<void(const std::wstring&)> onFind;

    void AddFile(const std::wstring& path, glo::Bytes_t bytes);

    Result_t InitEx(InitRecord_t& record) override;
    Result_t Uninit() override;
    Result_t Invoke(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& input,
                    glo::Bytes_t& answer) override;
    Result_t InvokeStream(const std::wstring& library, const std::wstring& function, const glo::Bytes_t& input,
                          std::unique_ptr<RemoteStreamIntf_t>& stream) override;
    std::uint32_t GetLastError() override { return lastError_; }
    Handle_t CreateFile(const std::wstring& path, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                        std::uint32_t attributes) override;
    bool ReadFile(Handle_t file, std::uint8_t* buffer, std::uint32_t count, std::uint32_t& read) override;
    bool WriteFile(Handle_t file, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) override;
    bool SetFilePointer(Handle_t file, std::int32_t offset, std::uint32_t method) override;
    glo::Optional_t<std::uint64_t> GetFileSize(Handle_t file) override;
    bool CloseHandle(Handle_t handle) override;
    Handle_t FindFirstFile(const std::wstring& path, FindData_t& found) override;
    bool FindClose(Handle_t search) override;
    bool CreateDirectory(const std::wstring& path) override;
    bool CreateProcess(const std::wstring& application, const std::wstring& arguments) override;

    /// Open handles of files and searches; zero after a clean run.
    std::size_t GetOpenHandles() const { return open_.size() + searches_.size(); }

private:
    struct Open_t {
        std::wstring path;
        std::size_t position = 0;
    };

    Result_t Answer(const std::wstring& function, const glo::Bytes_t& input, glo::Bytes_t& answer);

    std::uint32_t lastError_ = 0;
    Handle_t next_ = 1;
    std::map<Handle_t, Open_t> open_;
    std::set<Handle_t> searches_;
};

/// A D301 point record of 24 bytes, as the handheld keeps it.
glo::Bytes_t MakePointRecord(std::int32_t latitude, std::int32_t longitude, bool newSegment);

} // namespace ppd::testing
