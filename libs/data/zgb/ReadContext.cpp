/*
 * Decodes the field types that the records of a store file share, choosing the layout by the
 * versions that the context carries. Bad values and short reads mark the stream, so a caller tests
 * `IsGood` before it relies on what was read. The code page is state of the stream too:
 * ReadKeyNameText sets it and a later ReadText on the same stream widens with it, so the order of
 * the calls matters.
 */
#include "zgb/ReadContext.h"

#include "geo/Box.h"
#include "geo/BoxWithAlt.h"
#include "geo/Polyline.h"
#include "geo/PositionWithAlt.h"
#include "geo/Streams.h"
#include "glo/Encoding.h"

namespace zgb {

std::wstring ReadText(ReadContext_t& context)
{
    // A document whose header names no code page holds texts that nobody can widen: bad data, not our bug.
    if (!context.GetStream().GetCodePage()) {
        context.Fail();
        return {};
    }
    std::wstring text;
    context.GetStream() >> text;
    return text;
}

std::wstring ReadKeyNameText(ReadContext_t& context)
{
    const glo::CodePage_t codePage =
        context.GetStoreVersion() < FirstUtf8KeyNameVersion ? glo::DefaultCodePage : glo::Utf8CodePage;
    context.GetStream().SetCodePage(codePage);
    return ReadText(context);
}

std::string ReadNarrowText(ReadContext_t& context)
{
    std::string text;
    context.GetStream() >> text;
    return text;
}

bool RequireCount(ReadContext_t& context, std::uint64_t count, std::size_t itemSize)
{
    return context.GetStream().Require(count, itemSize);
}

void ReadTime(ReadContext_t& context, glo::Time_t& time)
{
    const auto seconds = context.GetStream().Get<std::uint32_t>();
    // Tested first, so that the range check below judges only a number that was really read. On
    // either failure the caller's time keeps its old value.
    if (!context.IsGood())
        return;
    // A time past the last that the program holds is damaged data like any other: the record fails, and the store's
    // error names it, rather than a range error from the time type.
    if (seconds > static_cast<std::uint32_t>(glo::Time_t::MaxSeconds)) {
        context.Fail();
        return;
    }
    time = glo::Time_t{static_cast<std::int64_t>(seconds)};
}

void ReadOptionalTime(ReadContext_t& context, glo::Optional_t<glo::Time_t>& time)
{
    // Below model version 102 the callback runs for an absent value too, so a time out of range
    // fails the stream even where it would have been dropped.
    ReadOptional(context, time, [&](glo::Time_t& value) { ReadTime(context, value); });
}

void ReadOptionalText(ReadContext_t& context, glo::Optional_t<std::wstring>& text)
{
    ReadOptional(context, text, [&](std::wstring& value) { value = ReadText(context); });
}

void ReadOptionalKeyNameText(ReadContext_t& context, glo::Optional_t<std::wstring>& text)
{
    ReadOptional(context, text, [&](std::wstring& value) { value = ReadKeyNameText(context); });
}

void ReadLinkList(ReadContext_t& context, std::vector<std::wstring>& links)
{
    const std::uint16_t version = context.GetStoreVersion();
    std::vector<std::wstring> read;
    // Version 109 reads a count and UTF-8 texts, 107 reads a single text in the default code page,
    // and 105 reads nothing.
    if (version >= 109) {
        const auto count = context.GetStream().Get<std::uint32_t>();
        // The default item size of 1 bounds the count by the bytes left before the loop starts to
        // grow the list.
        if (!RequireCount(context, count))
            return;
        for (std::uint32_t i = 0; i < count && context.IsGood(); ++i)
            read.push_back(ReadKeyNameText(context));
    } else if (version >= 106) {
        std::wstring link = ReadKeyNameText(context);
        if (!link.empty())
            read.push_back(std::move(link));
    }
    // Below 106 a good stream still replaces the caller's links, with an empty list. A failure
    // halfway through the texts keeps the old ones.
    if (context.IsGood())
        links = std::move(read);
}

void ReadBox(ReadContext_t& context, geo::Box_t& box)
{
    context.GetStream() >> box;
}

void ReadBoxWithAlt(ReadContext_t& context, geo::Box_t& box)
{
    geo::BoxWithAlt_t read;
    context.GetStream() >> read;
    if (context.IsGood())
        box = geo::Box_t{read};
}

void ReadPolyline(ReadContext_t& context, geo::Polyline_t& polyline)
{
    context.GetStream() >> polyline;
}

void ReadPolylineWithAlt(ReadContext_t& context, geo::Polyline_t& polyline)
{
    // The stored altitudes need a type of their own; the polyline is built from it only once all
    // positions have arrived.
    std::vector<geo::PositionWithAlt_t> positions;
    context.GetStream() >> positions;
    if (context.IsGood())
        polyline = geo::Polyline_t{positions};
}

} // namespace zgb
