#include "shell/trees/WorkoutPayload.h"

#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "glo/QtText.h"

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
    const auto count = static_cast<std::uint32_t>(IdBytes + utf8.size() + 1 + SportBytes);
    QByteArray bytes(CountBytes + static_cast<int>(count), '\0');
    qToLittleEndian<std::uint32_t>(count, bytes.data());
    qToLittleEndian<std::int64_t>(id, bytes.data() + CountBytes);
    std::copy(utf8.begin(), utf8.end(), bytes.begin() + CountBytes + IdBytes);
    bytes[bytes.size() - 1] = static_cast<char>(sport);
    return bytes;
}

glo::Optional_t<WorkoutPayload_t> WorkoutPayload_t::FromBytes(const QByteArray& bytes)
{
    if (bytes.size() < CountBytes + IdBytes + 1 + SportBytes)
        return std::nullopt;
    const auto count = qFromLittleEndian<std::uint32_t>(bytes.constData());
    if (count != static_cast<std::uint32_t>(bytes.size() - CountBytes))
        return std::nullopt;
    const char* name = bytes.constData() + CountBytes + IdBytes;
    const qsizetype nameBytes = bytes.size() - CountBytes - IdBytes - SportBytes - 1;
    if (name[nameBytes] != '\0')
        return std::nullopt;
    WorkoutPayload_t payload;
    payload.id = qFromLittleEndian<std::int64_t>(bytes.constData() + CountBytes);
    payload.name = glo::FromQString(QString::fromUtf8(name, nameBytes));
    payload.sport = ToSport(static_cast<std::uint8_t>(bytes.back()));
    return payload;
}

WorkoutPayload_t MakeWorkoutPayload(const fds::Node_t& workout)
{
    const auto* node = dynamic_cast<const fds::Workout_t*>(&workout);
    glo::Assert(node != nullptr);
    return {node->GetId(), node->GetName(), node->GetSportCategory()};
}

} // namespace ko
