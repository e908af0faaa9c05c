#include "fdb/creator/Creator.h"

#include "fdb/creator/ApplicationSource.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/stream/Record.h"
#include "glo/Assert.h"

namespace fdb {
namespace {

enum class SourceKind_t { Application, Device };

std::shared_ptr<AbstractSource_t> ReadSource(doc::VersionedIstream_t& document)
{
    std::shared_ptr<AbstractSource_t> source;
    if (ReadEnum(document, SourceKind_t::Device) == SourceKind_t::Device)
        source = std::make_shared<DeviceSource_t>();
    else
        source = std::make_shared<ApplicationSource_t>();
    source->Read(document);
    return source;
}

} // namespace

const Creator_t& Creator_t::ThisApplication()
{
    static const Creator_t creator{ApplicationSource_t::ThisApplication()};
    return creator;
}

const Creator_t& Creator_t::Unknown()
{
    static const Creator_t creator;
    return creator;
}

const AbstractSource_t& Creator_t::GetSource() const
{
    glo::Assert(HasSource());
    return *source_;
}

bool Creator_t::Equals(const Creator_t& other) const
{
    return source_ && other.source_ ? source_->Equals(*other.source_) : source_ == other.source_;
}

void Creator_t::Read(doc::VersionedIstream_t& document)
{
    const bool hasSource = document.GetStream().Get<bool>();
    CheckStream(document);
    source_ = hasSource ? ReadSource(document) : nullptr;
}

void Creator_t::Write(doc::VersionedOstream_t& document) const
{
    WriteField(document, HasSource());
    if (source_)
        WriteFields(document, source_->IsDevice() ? SourceKind_t::Device : SourceKind_t::Application, *source_);
}

} // namespace fdb
