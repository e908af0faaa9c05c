/*
 * Packs the id, name and sport of a workout into one block of bytes for a drag, and unpacks such a
 * block after checking it. ToBytes lays out the payload and leaves the count in front to
 * OClipBinary_t; FromBytes checks that count against the real length before IClipBinary_t strips
 * it. Both sides must change together, as the offsets are computed on each.
 */
#include "shell/trees/WorkoutPayload.h"

#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "glo/QtText.h"
#include "glo/bin/stringstream.h"
#include "glo/win/Clipboard.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace ko {
namespace {

constexpr int CountBytes = 4;
constexpr int IdBytes = 8;
constexpr int SportBytes = 1;

ftx::Sport_t ToSport(std::uint8_t value)
{
    return value < ftx::SportCount ? static_cast<ftx::Sport_t>(value) : ftx::Sport_t::Other;
}

} // namespace

QByteArray WorkoutPayload_t::ToBytes() const
{
    const QByteArray utf8 = glo::ToQString(name).toUtf8();
    // The zero fill supplies the NUL that closes the name. For "Run" the payload has 8 + 3 + 1 + 1
    // = 13 bytes, and the block with its count 17.
    glo::Bytes_t payload(IdBytes + utf8.size() + 1 + SportBytes, 0);
    qToLittleEndian<std::int64_t>(id, payload.data());
    std::copy(utf8.begin(), utf8.end(), payload.begin() + IdBytes);
    payload.back() = static_cast<std::uint8_t>(sport);
    const win::OClipBinary_t clip{bin::stringstream{std::move(payload)}};
    const glo::Bytes_t& block = clip.GetBytes();
    return {reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())};
}

glo::Optional_t<WorkoutPayload_t> WorkoutPayload_t::FromBytes(const QByteArray& bytes)
{
    if (bytes.size() < CountBytes + IdBytes + 1 + SportBytes)
        return std::nullopt;
    // A block with bytes beyond its count is not ours either, although the reader of blocks would pass over them.
    if (qFromLittleEndian<std::uint32_t>(bytes.constData()) != static_cast<std::uint32_t>(bytes.size() - CountBytes))
        return std::nullopt;
    bin::stringstream read;
    win::IClipBinary_t{glo::ByteView_t{reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size())}}
        .WriteTo(read);
    const glo::Bytes_t& payload = read.GetBytes();
    if (!read)
        return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(payload.data()) + IdBytes;
    // For a payload of 13 bytes this gives 3, the index of the NUL. The size check above lets
    // through an empty name at the least, so the result is not negative.
    const qsizetype nameBytes = static_cast<qsizetype>(payload.size()) - IdBytes - SportBytes - 1;
    if (name[nameBytes] != '\0')
        return std::nullopt;
    WorkoutPayload_t result;
    result.id = qFromLittleEndian<std::int64_t>(payload.data());
    result.name = glo::FromQString(QString::fromUtf8(name, nameBytes));
    result.sport = ToSport(payload.back());
    return result;
}

WorkoutPayload_t MakeWorkoutPayload(const fds::Node_t& workout)
{
    const auto* node = dynamic_cast<const fds::Workout_t*>(&workout);
    glo::Assert(node != nullptr);
    return {node->GetId(), node->GetName(), node->GetSportCategory()};
}

} // namespace ko
