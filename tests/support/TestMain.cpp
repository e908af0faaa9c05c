#include "support/Application.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

/// Notes each test after which the sandbox's settings no longer keep the search for serial units off: the tests
/// after it would open the machine's own ports.
class SerialSearchGuard_t : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (!support::IsSerialSearchOff())
            offenders_.push_back(std::string{test.test_suite_name()} + "." + test.name());
    }

    /// The program's exit status, given that of the tests.
    int Report(int status) const
    {
        if (offenders_.empty())
            return status;
        std::cerr << "The sandbox's settings no longer hold \"DoSerial\" off (" << support::SettingsFile().string()
                  << ") after these tests; a test that turns the serial search on must restore it:\n";
        for (const std::string& name : offenders_)
            std::cerr << "  " << name << '\n';
        return EXIT_FAILURE;
    }

private:
    std::vector<std::string> offenders_;
};

} // namespace

int main(int argc, char** argv)
{
    support::SandboxFolder(); // Naming it links the sandbox into every test program.
    testing::InitGoogleMock(&argc, argv);
    auto* const guard = new SerialSearchGuard_t;
    testing::UnitTest::GetInstance()->listeners().Append(guard); // which owns it
    return support::RunInApplication(argc, argv, [guard] { return guard->Report(RUN_ALL_TESTS()); });
}
