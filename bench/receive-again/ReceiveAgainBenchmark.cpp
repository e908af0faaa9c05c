/*
 * Puts 500 generated activities into a mass storage unit's folder, receives them once into a new
 * account, and then times further receives against plain decoding of the same files. Both timed
 * sides end in a count of activities, which is kept so that the work has a use. The account is
 * opened before the first receive and closed after the last.
 */
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "fdb/history/History.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/VelmorMassStorage.h"
#include "fdx/testing/FitUnit.h"
#include "fit/File.h"
#include "glo/bin/fstream.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "transfers/AccountStores.h"

#include <filesystem>
#include <stdexcept>

// Receiving again from a unit whose activities are all stored already, set against reading and decoding its
// files: what a receive adds to that is finding the unit's folders and learning that each activity is known.

namespace {

constexpr int ActivityCount = 500;
constexpr std::uint32_t Seconds = 600;
constexpr std::uint32_t LapSeconds = 300;

// Both members have initializers, so the sandbox folder exists before the constructor's body
// writes into it.
struct Unit_t {
    Unit_t()
    {
        fdx::testing::WriteFitUnit(folder);
        for (int activity = 0; activity < ActivityCount; ++activity) {
            // Starts lie a day apart and runs last ten minutes, so no two overlap: activity 2
            // starts 172,800 seconds after the sample start.
            const glo::Time_t start = ko::testing::SampleStart + glo::TimeSpan_t{86400.0 * activity};
            paths.push_back(
                ko::testing::WriteFitFile(folder / "Velmor" / "Activities" / ("A" + std::to_string(activity) + ".fit"),
                                          ko::testing::MakeFitRun(start, Seconds, LapSeconds)));
        }
    }

    std::wstring Root() const { return win::WithTrailingSlash(win::FromSystemPath(folder.native())); }

    std::filesystem::path folder = support::MakeFolder();
    std::vector<std::wstring> paths;
};

bench::Result_t CompareReceiving()
{
    const Unit_t unit;
    fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
    ko::Database_t::Instance().Initialize();
    const fdx::VelmorDeviceFileFactory_t factory;
    fdx::VelmorMassStorage_t device{unit.Root(), L"Unit", unit.Root() + L"Velmor/VelmorDevice.xml", factory};
    const thr::CancelRequestedFunctor_t cancel;
    ko::HistoryStore_t store;
    const auto receive = [&] {
        // A new history for each call keeps the count to what this receive delivered.
        fdb::History_t history;
        device.ReceiveFitnessData(history, cancel, nullptr);
        store.StoreHistory(history, cancel);
        return history.CountActivities();
    };
    // This receive, outside the timing, is the one that stores the activities; the timed ones then
    // meet them as known. A short count would make the two sides handle different amounts of work,
    // so it ends the benchmark.
    if (receive() != ActivityCount)
        throw std::runtime_error("the unit's activities were not all received");
    auto result = bench::CompareTimes(
        [&] { bench::Keep(receive()); },
        [&] {
            std::size_t count = 0;
            for (const std::wstring& path : unit.paths) {
                bin::ifstream stream{path};
                fit::File_t file;
                file.SetData(stream);
                count += fdb::History_t{file.GetParser(), 0, L"Unit", win::DebugServer_t::Instance()}.CountActivities();
            }
            bench::Keep(count);
        },
        3);
    ko::Database_t::Instance().CloseUser();
    return result;
}

const bench::Benchmark_t receiveAgain{"receive-again", 4, CompareReceiving};

} // namespace
