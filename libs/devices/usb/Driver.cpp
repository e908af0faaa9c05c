#include "usb/Driver.h"

#include <cerrno>
#include <mutex>

namespace usb {

namespace {

class AbsentDriver_t final : public ProgrammerDriverIntf_t {
public:
    std::unique_ptr<ProgrammerHandleIntf_t> Open(std::wstring_view, int& error) override
    {
        error = ENOENT;
        return nullptr;
    }
    bool IsInstalled() const override { return false; }
};

struct Current_t {
    std::mutex mutex;
    std::shared_ptr<ProgrammerDriverIntf_t> driver = std::make_shared<AbsentDriver_t>();
};

Current_t& Current()
{
    static Current_t current;
    return current;
}

} // namespace

std::shared_ptr<ProgrammerDriverIntf_t> GetProgrammerDriver()
{
    Current_t& current = Current();
    const std::scoped_lock lock{current.mutex};
    return current.driver;
}

std::shared_ptr<ProgrammerDriverIntf_t> SetProgrammerDriver(std::shared_ptr<ProgrammerDriverIntf_t> driver)
{
    Current_t& current = Current();
    const std::scoped_lock lock{current.mutex};
    if (!driver)
        driver = std::make_shared<AbsentDriver_t>();
    current.driver.swap(driver);
    return driver;
}

} // namespace usb
