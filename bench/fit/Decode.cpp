/*
 * Times decoding a FIT file of 36,000 records against computing just the checksum over the same
 * bytes, which is about the least work that touches the whole file. The file is encoded once,
 * beforehand, by the matching encoder.
 */
#include "fit/codec/Decoder.h"
#include "fit/codec/Encoder.h"
#include "fit/codec/Format.h"
#include "fit/profile/Fields.h"
#include "glo/Assert.h"
#include "glo/Bytes.h"
#include "harness/Benchmark.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t RecordCount = 36'000;

/// Ten hours with a record every second.
glo::Bytes_t MakeRide()
{
    using namespace fit::record;

    std::vector<fit::Message_t> records;
    for (std::uint32_t second = 0; second < RecordCount; ++second) {
        records.emplace_back(fit::MessageNumber_t::Record)
            .Set(Timestamp, 700'000'000 + second)
            .Set(PositionLat, 560'000'000 + 400 * second)
            .Set(PositionLong, 100'000'000 + 700 * second)
            .Set(Distance, 800 * second)
            .Set(HeartRate, 120 + second % 50);
    }
    return fit::EncodeFile(records);
}

bench::Result_t CompareWithCrc()
{
    const glo::Bytes_t ride = MakeRide();
    const auto decode = [&] {
        bool hasErrors = false;
        // Checks the record count and the error flag, as a decoder that gave up early would seem
        // fast.
        glo::Assert(fit::DecodeFile(ride, hasErrors).size() == RecordCount && !hasErrors);
    };
    return bench::CompareTimes(decode, [&] { bench::Keep(fit::Crc16(ride)); });
}

const bench::Benchmark_t decode{"fit-decode", 6, CompareWithCrc};

} // namespace
