#include "fdb/workout/step/Target.h"

#include "fdb/workout/Strings.h"

namespace fdb {

namespace {

win::String_t GetKindName(TargetKind_t kind)
{
    switch (kind) {
    case TargetKind_t::HeartRate:
        return strings::HeartRateTargetName;
    case TargetKind_t::Open:
        return strings::OpenTargetName;
    case TargetKind_t::Speed:
        return strings::SpeedTargetName;
    case TargetKind_t::Cadence:
        return strings::CadenceTargetName;
    case TargetKind_t::Power:
        return strings::PowerTargetName;
    }
    glo::FailAssertion();
}

} // namespace

std::wstring Target_t::GetTypeName() const
{
    return win::ResourceString_t{GetKindName(GetKind())}.GetText();
}

} // namespace fdb
