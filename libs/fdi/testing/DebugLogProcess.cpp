#include "fdi/testing/DatabaseTest.h"

#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "win/DebugServer.h"
#include "win/RegKey.h"
#include "win/Registry.h"

// Apart from the rest of the fixture, so that a program without the test main, such as a benchmark, links the
// fixture without the fresh process that only tests have.

namespace fdi {

void DatabaseTest_t::InProcessWithDebugLog(const std::function<void()>& body)
{
    // The log reads the switch once, at its first use: in this process that has passed.
    struct Switch_t {
        Switch_t() { win::ApplicationSettingsKey().WriteRaw(Name, win::RegType_t::Binary, glo::Bytes_t{1}); }
        ~Switch_t() { win::ApplicationSettingsKey().DeleteValue(Name); }
        const std::wstring_view Name = win::Registry_t::ShowDebugName;
    } const debugOn;
    support::InFreshProcess(body);
}

std::string DatabaseTest_t::ReadDebugLog()
{
    return support::ReadFile(win::DebugServer_t::MakeFilePath({}));
}

} // namespace fdi
