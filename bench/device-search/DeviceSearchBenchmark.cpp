#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "harness/Benchmark.h"
#include "tui/MessageBox.h"
#include "zdx_massstorage/MassStorageFinders.h"
#include "zdx_massstorage/MobilePcFinder.h"
#include "zdx_proxy/ProxyFinders.h"
#include "zdx_removable/RemovableMediaFinder.h"
#include "zdx_search/Finder.h"

#include <memory>
#include <stdexcept>

// The device search of a machine without the vendor software of card programmers, handhelds and phones, and
// without a unit on USB, set
// against the search of the finders that it had before their finders joined it: those finders must cost nothing
// there.

namespace {

constexpr int Searches = 200;

class SilentBox_t : public tui::MessageBoxIntf_t {
public:
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return win::Answer_t::Ok; }
};

zdx::FindersPtr_t EarlierFinders()
{
    zdx::FindersPtr_t finders{new zdx::Finders_t};
    finders->Append(std::make_unique<zdx::VelmorMassStorageFinder_t>());
    finders->Append(std::make_unique<zdx::ProxyVelmorMassStorageFinder_t>());
    finders->Append(std::make_unique<zdx::RemovableMediaFinder_t>(true));
    finders->Append(std::make_unique<zdx::TalvasProxyDeviceFinder_t>());
    finders->Append(std::make_unique<zdx::MobilePcDeviceFinder_t>());
    return finders;
}

void Search(const zdx::Finders_t& finders)
{
    SilentBox_t box;
    for (int search = 0; search < Searches; ++search) {
        zdx::DeviceFinder_t finder;
        finder.Find(finders, box, true);
        if (!finder.GetDevices().empty())
            throw std::runtime_error{"the search found a device"};
    }
}

const bench::Benchmark_t search{"device-search", 1.2, [] {
                                    // The serial ports are asked by a probe that waits for answers by design;
                                    // what is measured is the rest of the list.
                                    win::RegValue_t<bool>{win::ApplicationSettingsKey(), L"DoSerial"}.Set(false);
                                    const zdx::FindersPtr_t all = zdx::GetDefaultFinders(true);
                                    const zdx::FindersPtr_t earlier = EarlierFinders();
                                    return bench::CompareTimes([&] { Search(*all); }, [&] { Search(*earlier); });
                                }};

} // namespace
