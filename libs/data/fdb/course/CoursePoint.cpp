#include "fdb/course/CoursePoint.h"

#include "fdb/course/Strings.h"
#include "fdb/stream/Record.h"
#include "geo/Streams.h"

#include <utility>

namespace fdb {

CoursePoint_t::CoursePoint_t(glo::Time_t time, geo::Position_t position, glo::Optional_t<double> altitude,
                             std::wstring name, PointType_t pointType)
    : name_(std::move(name)), time_(time), position_(position), altitude_(altitude), pointType_(pointType)
{
}

CoursePoint_t::CoursePoint_t(const ftx::CoursePoint_t& record, geo::Position_t position,
                             glo::Optional_t<double> altitude)
    : CoursePoint_t(record.GetTime(), position, altitude, record.GetName(), record.GetPointType())
{
}

glo::AutoPtr_t<HistoryNode_t> CoursePoint_t::Clone() const
{
    return glo::MakeAuto<CoursePoint_t>(*this);
}

std::wstring CoursePoint_t::GetTypeName() const
{
    return win::ResourceString_t{strings::CoursePoint}.GetText();
}

bool CoursePoint_t::IsBefore(const HistoryNode_t& other) const
{
    const auto* point = dynamic_cast<const CoursePoint_t*>(&other);
    return !point || *this < *point;
}

const glo::Optional_t<FitnessTrack_t>& CoursePoint_t::GetTrack() const
{
    glo::FailAssertion();
}

ftx::CoursePoint_t CoursePoint_t::ToDevice(std::int32_t courseIndex) const
{
    return {name_, courseIndex, time_, pointType_};
}

void CoursePoint_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    CoursePoint_t read;
    ReadFields(document, read.name_, read.time_, read.position_, read.altitude_);
    read.pointType_ = ReadEnum(document, PointType_t::Sprint);
    ReadField(document, read.notes_);
    CheckStream(document);
    *this = std::move(read);
}

void CoursePoint_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document, GetType());
    WriteFields(document, name_, time_, position_, altitude_, pointType_, notes_);
}

// The name is read at each call rather than from a table of the sixteen names kept for the process: the language file
// is loaded once at the start of the program, before any caller, so each call gives the text that a kept table would
// hold, and a type past the sixteen throws std::out_of_range either way.
std::wstring GetCoursePointTypeName(CoursePoint_t::PointType_t type)
{
    return win::ResourceString_t{strings::CoursePointTypes.at(static_cast<std::size_t>(type))}.GetText();
}

} // namespace fdb
