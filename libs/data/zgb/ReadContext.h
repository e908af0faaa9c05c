#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"
#include "glo/bin/istream.h"
#include "glo/doc/VersionedStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geo {
class Box_t;
class Polyline_t;
} // namespace geo

// What the readers of a store file's records read from, and the field encodings that all of them share.
//
// Every reader reads into a temporary and assigns it only when the stream is still good at the end: bad values and
// short reads only fail the stream, which the store reader turns into `BadStream_t`. Store versions are
// major x 100 + minor (144 is 1.44); the model version is the version of the document header.
namespace zgb {

inline constexpr std::uint16_t FirstUtf8KeyNameVersion = 109;

class ReadContext_t : public doc::VersionedIstream_t {
public:
    /// `sideFolder`, when not empty, ends with "/"; large item data then lies in files below it.
    ReadContext_t(bin::istream& stream, const doc::FileHeader_t& header, std::wstring sideFolder = {})
        : doc::VersionedIstream_t(stream, header), sideFolder_(std::move(sideFolder))
    {
    }
    /// The context of one record: the file's versions and side folder over the record's payload.
    ReadContext_t(const ReadContext_t& file, bin::istream& payload)
        : doc::VersionedIstream_t(payload, file.GetHeader()), sideFolder_(file.sideFolder_)
    {
    }

    std::uint16_t GetStoreVersion() const { return GetDataVersion(); }
    std::uint16_t GetModelVersion() const { return GetHeaderVersion(); }
    const std::wstring& GetSideFolder() const { return sideFolder_; }
    bool HasSideFolder() const { return !sideFolder_.empty(); }

    /// Marks a value that makes no sense.
    void Fail() { GetStream().SetBad(); }
    bool IsGood() const { return static_cast<bool>(GetStream()); }

private:
    std::wstring sideFolder_;
};

/// A narrow text widened with the stream's code page.
std::wstring ReadText(ReadContext_t& context);
/// Sets the code page of the store version on the stream (1252 below 1.09, UTF-8 from then on) and leaves it.
std::wstring ReadKeyNameText(ReadContext_t& context);
std::string ReadNarrowText(ReadContext_t& context);

/// A presence byte and the value; with an absent value and a model version below 102 a value follows anyway.
template <class T, class Read>
void ReadOptional(ReadContext_t& context, glo::Optional_t<T>& target, Read read)
{
    bin::istream& stream = context.GetStream();
    const bool present = stream.Get<bool>();
    if (!stream)
        return;
    glo::Optional_t<T> value;
    if (present || context.GetModelVersion() < 102) {
        T read_{};
        read(read_);
        if (present)
            value = std::move(read_);
    }
    if (stream)
        target = std::move(value);
}

template <class T>
void ReadOptional(ReadContext_t& context, glo::Optional_t<T>& target)
{
    ReadOptional(context, target, [&](T& value) { context.GetStream() >> value; });
}

/// 32-bit seconds since 1970. A count beyond the range of `glo::Time_t` fails the stream.
void ReadTime(ReadContext_t& context, glo::Time_t& time);
void ReadOptionalTime(ReadContext_t& context, glo::Optional_t<glo::Time_t>& time);
void ReadOptionalText(ReadContext_t& context, glo::Optional_t<std::wstring>& text);
void ReadOptionalKeyNameText(ReadContext_t& context, glo::Optional_t<std::wstring>& text);

/// Absent below 1.06; one key-name text, kept when not empty, up to 1.08; a count and key-name texts from 1.09.
void ReadLinkList(ReadContext_t& context, std::vector<std::wstring>& links);

/// The empty flag and the two corners.
void ReadBox(ReadContext_t& context, geo::Box_t& box);
/// The same with altitudes, which are dropped.
void ReadBoxWithAlt(ReadContext_t& context, geo::Box_t& box);
/// A count and that many positions.
void ReadPolyline(ReadContext_t& context, geo::Polyline_t& polyline);
/// A count and that many positions with altitude, which are dropped.
void ReadPolylineWithAlt(ReadContext_t& context, geo::Polyline_t& polyline);

/// Fails the stream unless `count` items of at least `itemSize` bytes can still follow, so that no count from a file
/// reserves or loops beyond what the payload holds.
bool RequireCount(ReadContext_t& context, std::uint64_t count, std::size_t itemSize = 1);

} // namespace zgb
