#pragma once

#include "glo/Bytes.h"
#include "glo/win/RegKey.h"
#include "glo/win/Registry.h"
#include "support/FreshProcess.h"

#include <functional>
#include <string_view>

namespace glo::testing {

/// Runs `body` in a new process of this test, whose debug log is on from its start. The log reads its switch once, at
/// its first use, which in the calling process has passed; the switch is taken away again however the body ends.
/// Inline, so that a program without the test main, such as a benchmark, links the fixtures that name it.
inline void InProcessWithDebugLog(const std::function<void()>& body)
{
    struct Switch_t {
        Switch_t() { win::ApplicationSettingsKey().WriteRaw(Name, win::RegType_t::Binary, glo::Bytes_t{1}); }
        ~Switch_t() { win::ApplicationSettingsKey().DeleteValue(Name); }
        Switch_t(const Switch_t&) = delete;
        Switch_t& operator=(const Switch_t&) = delete;
        const std::wstring_view Name = win::Registry_t::ShowDebugName;
    } const debugOn;
    support::InFreshProcess(body);
}

} // namespace glo::testing
