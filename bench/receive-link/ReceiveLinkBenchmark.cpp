#include "accounts/Database.h"
#include "fdb/history/History.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/link/Gps.h"
#include "fdx/testing/LinkUnit.h"
#include "ftx_link/Channel.h"
#include "harness/Benchmark.h"
#include "iou/UsbLink.h"
#include "thr/CancelRequested.h"
#include "transfers/AccountStores.h"

#include <stdexcept>

// Receiving again from a unit on USB whose activities are all stored already, set against the link transfer of
// the same history alone: what a receive adds to the transfer is putting the history together and learning that
// each activity is known.

namespace {

constexpr int ActivityCount = 500;
constexpr std::uint32_t Minutes = 60;
/// A track point every half minute keeps the transfer within what one announcement can count.
constexpr std::uint32_t PointInterval = 30;

bench::Result_t CompareReceiving()
{
    fdx::testing::LinkUnit_t unit{fdx::testing::FitnessUnitConfig()};
    unit.StoreRuns(ActivityCount, Minutes, PointInterval);
    fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
    ko::Database_t::Instance().Initialize();

    const ioa::ProductData_t productData = [&] {
        thr::CancelRequestedFunctor_t cancel;
        iou::UsbLink_t link{cancel, unit.path};
        return ioa::Channel_t{link}.GetProductData();
    }();
    const ioa::Protocols_t protocols = [&] {
        ioa::Protocols_t list;
        for (const simunit::Protocol_t& entry : fdx::testing::FitnessProtocols())
            list.Append({entry.tag, entry.number});
        return list;
    }();
    fdx::UsbGps_t device{unit.path, {L"Unit", protocols, productData}};
    const thr::CancelRequestedFunctor_t cancel;
    ko::HistoryStore_t store;
    const auto receive = [&] {
        fdb::History_t history;
        device.ReceiveFitnessData(history, cancel, nullptr);
        store.StoreHistory(history, cancel);
        return history.CountActivities();
    };
    if (receive() != ActivityCount)
        throw std::runtime_error("the unit's activities were not all received");
    auto result = bench::CompareTimes([&] { bench::Keep(receive()); },
                                      [&] {
                                          thr::CancelRequestedFunctor_t linkCancel;
                                          iou::UsbLink_t link{linkCancel, unit.path};
                                          ftx::Channel_t channel{link};
                                          ftx::History_t history;
                                          channel.ReceiveFitnessData(history);
                                          bench::Keep(history.runs.size());
                                      },
                                      3);
    ko::Database_t::Instance().CloseUser();
    return result;
}

const bench::Benchmark_t receiveLink{"receive-link", 2, CompareReceiving};

} // namespace
