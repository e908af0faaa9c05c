#pragma once

#include "thr/CancelRequested.h"
#include "usb/CardTypes.h"
#include "usb/Page.h"
#include "usb/Programmer.h"
#include "usb/testing/SimulatedProgrammer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace usb {

/// A simulated programmer with a 128 MB small-page card in its slot.
class CardFixture_t : public ::testing::Test {
protected:
    using Bytes_t = std::vector<std::uint8_t>;

    static inline const std::wstring Name = std::wstring{DataCardPrefix} + L"0";

    CardFixture_t() : programmer_{driver_->Attach(Name)} {}

    /// A card whose bad blocks are also listed in a table in block 0 (none: no table at all).
    void Insert(const std::set<std::uint64_t>& bad = {}, bool withTable = true, std::uint8_t manufacturer = 0x98,
                std::uint8_t device = 0x79)
    {
        const CardGeometry_t geometry = *FindCardGeometry(manufacturer, device);
        testing::SimulatedCardSpec_t spec;
        spec.manufacturer = manufacturer;
        spec.device = device;
        spec.chipBytes = geometry.GetChipBytes();
        spec.blockBytes = geometry.GetBlockBytes();
        spec.pageBytes = geometry.GetPageBytes();
        spec.spareBytes = geometry.spareSize;
        spec.badBlocks = bad;
        programmer_->InsertCard(spec);
        if (withTable)
            PlantTable(0, std::set<std::uint16_t>(bad.begin(), bad.end()));
    }

    /// A table record written by hand into a block, with the pages' check data.
    void PlantTable(std::uint64_t block, const std::set<std::uint16_t>& bad, int checksumError = 0)
    {
        const CardGeometry_t& geometry = Geometry();
        Bytes_t record(geometry.bbtLength, 0);
        const char marker[] = "XBLKS";
        std::copy(marker, marker + 5, record.begin());
        record[6] = static_cast<std::uint8_t>(bad.size());
        std::size_t at = 8;
        for (const std::uint16_t number : bad) {
            record[at++] = static_cast<std::uint8_t>(number);
            record[at++] = static_cast<std::uint8_t>(number >> 8);
        }
        record[5] = static_cast<std::uint8_t>(0x100 - (std::accumulate(record.begin(), record.begin() + at, 0) & 0xFF) +
                                              checksumError);
        PlantBytes(block * geometry.GetBlockBytes() + geometry.bbtOffset, record);
    }

    /// Coded pages holding the bytes, from a page-aligned physical address.
    void PlantBytes(std::uint64_t address, const Bytes_t& bytes)
    {
        const auto coder = MakePageCoder(Geometry());
        const std::uint32_t page = coder->GetPageSize();
        for (std::size_t done = 0; done < bytes.size(); done += page) {
            Bytes_t slot(coder->GetStride());
            coder->SetPageNumber(static_cast<std::uint32_t>((address + done) / page));
            coder->PutData(bytes.data() + done,
                           static_cast<std::uint32_t>(std::min<std::size_t>(page, bytes.size() - done)), 0,
                           slot.data());
            programmer_->WriteRawPage((address + done) / page, slot);
        }
    }

    /// The data of a physical page as stored.
    Bytes_t StoredData(std::uint64_t page) const
    {
        Bytes_t raw = programmer_->ReadRawPage(page);
        raw.resize(Geometry().GetPageBytes());
        return raw;
    }

    const CardGeometry_t& Geometry() const
    {
        geometry_ = *FindCardGeometry(programmer_->GetSpec().manufacturer, programmer_->GetSpec().device);
        return geometry_;
    }

    static Bytes_t Pattern(std::size_t size, int seed)
    {
        Bytes_t bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 31 + seed * 7) ^ (i >> 9));
        return bytes;
    }

    testing::SimulatedDriverScope_t driver_;
    std::shared_ptr<testing::SimulatedProgrammer_t> programmer_;
    thr::CancelRequestedFunctor_t never_;
    mutable CardGeometry_t geometry_;
};

} // namespace usb
