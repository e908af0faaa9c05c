/*
 * Makes the one settings object and guards what is read back from the store. The first call of
 * Instance opens the key and binds the values to it; later calls return the same object. The
 * graph's scales get their defaults here, as texts taken from the resources, while the other
 * values have theirs in the class. Window placements go to a key of their own, "MainFrame", below
 * the settings.
 */
#include "shell/Registry.h"

#include "glo/win/ResourceString.h"
#include "shell/Strings.h"

namespace ko {
namespace {

// The defaults of the graph pane's scales.
inline constexpr win::String_t HeartRateScale{10927, L"Heart Rate (bpm)"};
inline constexpr win::String_t PaceScale{10924, L"Pace"};
inline constexpr win::String_t SpeedScale{10925, L"Speed"};
inline constexpr win::String_t NoScale{298, L"None"};
inline constexpr win::String_t DistanceScale{10929, L"Distance"};

} // namespace

Registry_t& Registry_t::Instance()
{
    static Registry_t registry;
    return registry;
}

Registry_t::Registry_t()
    : leftScale{key_, L"Left Scale", win::ResourceString_t{HeartRateScale}.GetText()},
      rightScale{key_, L"Right Scale", win::ResourceString_t{PaceScale}.GetText()},
      rideRightScale{key_, L"Ride Right Scale", win::ResourceString_t{SpeedScale}.GetText()},
      insideScale{key_, L"Inside Scale", win::ResourceString_t{NoScale}.GetText()},
      insideRightScale{key_, L"Inside Right Scale", win::ResourceString_t{NoScale}.GetText()},
      bottomScale{key_, L"Bottom Scale", win::ResourceString_t{DistanceScale}.GetText()},
      compareLeftScale{key_, L"Compare Left Scale", win::ResourceString_t{HeartRateScale}.GetText()},
      compareBottomScale{key_, L"CompareBottom Scale", win::ResourceString_t{DistanceScale}.GetText()},
      windowKey_{key_, L"MainFrame", win::RegKey_t::Access_t::Create}
{
}

Registry_t::ViewType_t Registry_t::GetView() const
{
    // The value is unsigned, so one bound is enough: 2 gives Courses, while 3 or a stored
    // 0xFFFFFFFF gives History.
    const std::uint32_t view = view_.Get();
    return view <= static_cast<std::uint32_t>(ViewType_t::Courses) ? static_cast<ViewType_t>(view)
                                                                   : ViewType_t::History;
}

void Registry_t::SetView(ViewType_t view)
{
    view_.Set(win::Dword_t{static_cast<std::uint32_t>(view)});
}

glo::Bytes_t Registry_t::GetWindowState(std::wstring_view name) const
{
    const auto data = windowKey_.FindValue(name);
    // A missing value and one of another type both come back as empty bytes, which callers take as
    // nothing stored.
    return data && data->type == win::RegType_t::Binary ? data->bytes : glo::Bytes_t{};
}

void Registry_t::SetWindowState(std::wstring_view name, glo::ByteView_t state) const
{
    windowKey_.WriteRaw(name, win::RegType_t::Binary, state);
}

} // namespace ko
