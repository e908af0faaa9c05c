#include "ftx_link/Channel.h"
#include "harness/Benchmark.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "thr/CancelRequested.h"

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

// Receiving a long history from a unit on USB, set against moving the very same USB packets through the sockets of
// the simulated unit alone: what the link, its readers and the channel add to the transport.

namespace {

using simunit::Bytes_t;
using simunit::Record_t;

constexpr std::uint32_t PointCount = 100000;
/// A transfer announces its count in 16 bits, so the history comes in two receives of half each.
constexpr std::uint32_t Receives = 2;
constexpr std::uint32_t PointsPerReceive = PointCount / Receives;
constexpr std::uint32_t PointsPerBlock = 40;
constexpr std::uint32_t Start = 1000000000;
constexpr const char* Path = "/dev/bus/usb/009/001";

std::vector<Record_t> MakeTrack()
{
    std::vector<Record_t> records{{99, Bytes_t{}.U16(0)}};
    for (std::uint32_t first = 0; first < PointsPerReceive; first += PointsPerBlock) {
        Bytes_t block;
        block.U32(PointsPerBlock);
        for (std::uint32_t index = first; index < first + PointsPerBlock; ++index)
            block.I32(static_cast<std::int32_t>(index))
                .I32(-static_cast<std::int32_t>(index))
                .U32(Start + index)
                .F32(100.0f + index % 50)
                .F32(static_cast<float>(index * 3))
                .U8(120 + index % 40)
                .U8(80)
                .U8(1)
                .U8(0);
        records.push_back({1510, block});
    }
    return records;
}

std::vector<std::uint8_t> UsbPacket(const Record_t& record)
{
    return Bytes_t{}
        .U8(20)
        .U8(0)
        .U8(0)
        .U8(0)
        .U16(record.id)
        .U16(0)
        .U32(static_cast<std::uint32_t>(record.data.size()))
        .Raw(record.data);
}

double Receive(const std::vector<Record_t>& track)
{
    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit{
        {.protocols = std::vector<simunit::Protocol_t>{
             {'A', 10}, {'A', 1000}, {'D', 1009}, {'A', 906}, {'D', 1015}, {'A', 302}, {'D', 311}, {'D', 304}}}};
    unit.Store(ftx::commands::TransferRuns, {});
    unit.Store(ftx::commands::TransferLaps, {});
    unit.Store(ftx::commands::TransferTracks, track, static_cast<std::uint16_t>(PointsPerReceive + 1));
    const auto end = bus->Plug(Path);
    unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    thr::AbortSignaledFunctor_t cancel;
    iou::UsbLink_t link{cancel, Path};
    ftx::Channel_t channel{link};
    std::size_t received = 0;
    const double seconds = bench::Seconds([&] {
        for (std::uint32_t round = 0; round < Receives; ++round) {
            ftx::History_t history;
            channel.ReceiveFitnessData(history);
            received += history.tracks.at(0).size();
        }
    });
    if (received != PointCount)
        throw std::runtime_error("the history did not arrive whole");
    return seconds;
}

/// The same packets, each a message led by its tag, through a socket pair from one thread to another.
double PassThroughSockets(const std::vector<Record_t>& track)
{
    std::vector<std::vector<std::uint8_t>> messages;
    for (const auto& record : track) {
        auto message = UsbPacket(record);
        message.insert(message.begin(), 'D');
        messages.push_back(std::move(message));
    }
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets) != 0)
        throw std::runtime_error("no sockets");
    const double seconds = bench::Seconds([&] {
        std::thread writer{[&] {
            for (std::uint32_t round = 0; round < Receives; ++round) {
                for (const auto& message : messages)
                    ::send(sockets[1], message.data(), message.size(), 0);
            }
        }};
        std::vector<std::uint8_t> buffer(1 << 16);
        for (std::size_t count = 0; count < Receives * messages.size(); ++count)
            ::recv(sockets[0], buffer.data(), buffer.size(), 0);
        writer.join();
    });
    ::close(sockets[0]);
    ::close(sockets[1]);
    return seconds;
}

// Both figures last some milliseconds and hang on how soon the system wakes the threads that the packets pass between:
// too short and too uneven to be steady in five turns.
constexpr int Runs = 15;

const bench::Benchmark_t linkHistory{"link-history", 3, [] {
                                         const auto track = MakeTrack();
                                         return bench::Compare([&] { return Receive(track); },
                                                               [&] { return PassThroughSockets(track); }, Runs);
                                     }};

} // namespace
