/*
 * Times writing a 64 MB image through DataCard_t to a simulated card with bad blocks, against the
 * simulator copying the same bytes straight into its blocks. Both sides put in a newly prepared
 * card before their clock starts, so neither finds what an earlier run wrote.
 */
#include "glo/bin/memstream.h"
#include "harness/Benchmark.h"
#include "thr/CancelRequested.h"
#include "usb/DataCard.h"
#include "usb/Programmer.h"
#include "usb/testing/SimulatedProgrammer.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A map image onto the card in a programmer.
namespace {

constexpr std::size_t ImageBytes = 64 << 20;

// The seed is fixed, so the image is the same every time.
std::vector<std::uint8_t> MakeImage()
{
    std::vector<std::uint8_t> image(ImageBytes);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : image) {
        state = state * 1103515245u + 12345u;
        // Takes bits 23 to 30 of the state. The low bits of such a generator repeat after short
        // cycles; the lowest one merely alternates.
        byte = static_cast<std::uint8_t>(state >> 23);
    }
    return image;
}

/// A 128 MB small-page card with three bad blocks inside the image's range, listed in its table.
void InsertCardWithBadBlocks(usb::testing::SimulatedProgrammer_t& programmer, const std::wstring& name)
{
    usb::testing::SimulatedCardSpec_t spec;
    // The bad blocks are stated twice: here as a property of the simulated card, and below in the
    // table written to it. The two lists must agree.
    spec.badBlocks = {100, 1000, 3000};
    programmer.InsertCard(spec);
    const thr::CancelRequestedFunctor_t never;
    // Opens the card by the programmer's name, so the card has to be inserted before this.
    usb::DataCardDevice_t device{never, name};
    const usb::CardGeometry_t geometry = *usb::FindCardGeometry(spec.manufacturer, spec.device);
    usb::RawCard_t raw{device, geometry, geometry.readMode};
    usb::BadBlockTable_t table{device, geometry, raw};
    table.SetBadBlocks({100, 1000, 3000});
    table.MoveToBlock0();
}

const bench::Benchmark_t cardWrite{
    "card-write", 3, [] {
        const std::vector<std::uint8_t> image = MakeImage();
        usb::testing::SimulatedDriverScope_t driver;
        const std::wstring name = std::wstring{usb::DataCardPrefix} + L"0";
        const auto programmer = driver->Attach(name);
        const thr::CancelRequestedFunctor_t never;
        return bench::Compare(
            [&] {
                InsertCardWithBadBlocks(*programmer, name);
                usb::DataCard_t card{never, name};
                // Shows that a newly opened card reads back the table that was just written.
                // Without the three entries the write would not be the case meant to be timed.
                if (card.GetBadBlocks().size() != 3)
                    throw std::logic_error{"the card's table lost its bad blocks"};
                usb::CardProgress_t progress;
                bin::imemstream stream{image.data(), image.size()};
                // Returns only the seconds of the write; inserting the card, opening it and
                // checking its table stay out.
                return bench::Seconds(
                    [&] { card.WriteAll(stream, static_cast<std::uint32_t>(image.size()), progress); });
            },
            [&] {
                InsertCardWithBadBlocks(*programmer, name);
                return bench::Seconds([&] { programmer->CopyIntoBlocks(0, image.data(), image.size()); });
            });
    }};

} // namespace
