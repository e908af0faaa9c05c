/*
 * Moves route headers and the links between route points between store objects and the byte
 * stream, and makes the record that fits a data type number. For sending, FromDatabase fills a
 * record and WriteTo puts it out; for receiving, ReadFrom fills it and ToDatabase converts it.
 * Both ReadFrom methods check the stream before they change the record, so a failed read leaves
 * the earlier values in place.
 */
#include "iog_store/RouteTypes.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/CodePage.h"
#include "ioa/Exception.h"
#include "iog/Exception.h"
#include "iog/Tables.h"
#include "iog/Text.h"
#include "iol/FrameStream.h"

#include <algorithm>

namespace iog {

namespace {

constexpr std::size_t CommentSize = 20;
constexpr std::size_t IdentifierLimit = 64;
constexpr std::uint32_t MaxNumber = 255;
constexpr std::uint16_t NoClass = 0xFF;
constexpr int RouteKind = 1;

} // namespace

void RouteHeader_t::FromDatabase(const zgb::RouteId_t& key, std::uint32_t routeNumber)
{
    if (kind_ == Kind_t::D202) {
        comment = key.GetName().GetText();
        return;
    }
    // Tested before the cast to one byte, where 256 would become 0, the number that ToDatabase
    // reports as route 0. D202 has returned by now, so no limit applies to it.
    if (routeNumber > MaxNumber)
        throw glo::OutOfRange_t{L"A unit numbers its routes up to 255."};
    number = static_cast<std::uint8_t>(routeNumber);
    if (kind_ == Kind_t::D201)
        comment = key.GetName().GetText();
}

void RouteHeader_t::ToDatabase(std::string& name, zgb::RouteId_t& key, bool& isRouteZero) const
{
    name.clear();
    key = zgb::RouteId_t{};
    // D202 has no number on the stream and leaves the field at its initial 0, so the kind has to
    // be tested as well.
    isRouteZero = kind_ != Kind_t::D202 && number == 0;
    if (kind_ == Kind_t::D200)
        return;
    name = glo::ToNarrow(comment, win::GetUserAnsiCodePage());
    if (!comment.empty())
        key = zgb::RouteId_t{zgb::KeyName_t{comment}, false};
}

void RouteHeader_t::ReadFrom(iol::FrameStream_t& stream)
{
    if (kind_ == Kind_t::D202) {
        auto text = ReadBoundedText(stream, IdentifierLimit);
        stream.Check();
        comment = std::move(text);
        return;
    }
    const auto value = stream.Get<std::uint8_t>();
    std::wstring text;
    if (kind_ == Kind_t::D201)
        text = ReadFixedField(stream, CommentSize);
    stream.Check();
    number = value;
    // For D200 the text is empty, so a header object that is used again loses its former comment
    // here.
    comment = std::move(text);
}

void RouteHeader_t::WriteTo(iol::FrameStream_t& stream) const
{
    if (kind_ == Kind_t::D202) {
        WriteBoundedText(stream, comment, IdentifierLimit);
        return;
    }
    stream << number;
    if (kind_ == Kind_t::D201)
        WriteFixedField(stream, comment, CommentSize);
}

void D210RteLink_t::FromDatabase(const zgb::Path_t& given)
{
    // A reference that one byte cannot carry goes as a plain link.
    const zgb::Path_t link = given.smallNumber < 256 ? given : zgb::Path_t{};
    linkClass = *GetType210Table().FindUnit(static_cast<std::int32_t>(link.type));
    direction = *GetDirection210Table().FindUnit(static_cast<std::int32_t>(link.direction));
    subclassValue = static_cast<std::uint8_t>(link.smallNumber);
    // The two words cross over: the first holds secondNumber and the second holds firstNumber.
    // ToDatabase crosses them back, so both methods must keep the same pairing.
    subclassWord1 = static_cast<std::uint32_t>(link.secondNumber);
    subclassWord2 = static_cast<std::uint32_t>(link.firstNumber);
    subclassTail.assign(link.code.begin(), link.code.end());
    identifier = link.ident;
}

void D210RteLink_t::ToDatabase(zgb::Path_t& link) const
{
    link = zgb::Path_t{};
    // Class 0xFF passes the record's check but names no path type.
    const auto type = GetType210Table().FindStore(linkClass);
    if (!type)
        throw InvalidUserData_t{RouteKind,
                                {},
                                L"The unit's route link has the class " + std::to_wstring(linkClass) +
                                    L", which no path type stands for"};
    link.type = zgb::Path_t::Type_t{static_cast<std::uint32_t>(*type)};
    link.direction =
        zgb::Path_t::Direction_t{static_cast<std::uint32_t>(GetDirection210Table().FindStore(direction).GetOr(0))};
    link.smallNumber = subclassValue;
    link.secondNumber = static_cast<std::int32_t>(subclassWord1);
    link.firstNumber = static_cast<std::int32_t>(subclassWord2);
    // subclassTail is a public vector of any length, so the copy stops at the shorter side. A tail
    // of 5 bytes leaves the rest of the code at its default, and a longer one cannot run past the
    // end.
    std::copy_n(subclassTail.begin(), std::min<std::size_t>(subclassTail.size(), link.code.size()), link.code.begin());
    link.ident = identifier;
}

void D210RteLink_t::ReadFrom(iol::FrameStream_t& stream)
{
    D210RteLink_t read;
    stream.SetCodePage(win::GetUserAnsiCodePage());
    const auto type = stream.Get<std::uint16_t>();
    const auto way = stream.Get<std::uint8_t>();
    // Only the classes between the four path types and 0xFF are refused; a larger one decodes and, like 0xFF,
    // names no path type.
    stream.Check((type <= 3 || type >= NoClass) && way <= 2);
    read.linkClass = type;
    read.direction = way;
    stream >> read.subclassValue >> read.subclassWord1 >> read.subclassWord2;
    auto tail = stream.ReadBytes(8);
    // After a failed read the new object keeps its eight 0xFF bytes, and the failure is left to
    // the check below.
    if (stream)
        read.subclassTail = std::move(tail);
    stream >> read.identifier;
    stream.Check();
    *this = read;
}

void D210RteLink_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream.SetCodePage(win::GetUserAnsiCodePage());
    stream << static_cast<std::uint16_t>(linkClass) << static_cast<std::uint8_t>(direction) << subclassValue
           << subclassWord1 << subclassWord2;
    // ReadFrom takes exactly eight bytes here, so the tail must hold eight, or the identifier
    // after it would be read from the wrong place.
    stream.Write(subclassTail);
    stream << std::wstring_view{identifier};
}

std::unique_ptr<RouteHeader_t> CreateRouteHeaderType(std::uint16_t dataType)
{
    switch (dataType) {
    case 200:
        return std::make_unique<RouteHeader_t>(RouteHeader_t::Kind_t::D200);
    case 201:
        return std::make_unique<RouteHeader_t>(RouteHeader_t::Kind_t::D201);
    case 202:
        return std::make_unique<RouteHeader_t>(RouteHeader_t::Kind_t::D202);
    default:
        throw ioa::DataTypeNotFound_t{ioa::UnknownDataType(L"route header", dataType)};
    }
}

std::unique_ptr<D210RteLink_t> CreateRouteLinkType(std::uint16_t dataType)
{
    if (dataType != 210)
        throw ioa::DataTypeNotFound_t{ioa::UnknownDataType(L"route link", dataType)};
    return std::make_unique<D210RteLink_t>();
}

} // namespace iog
