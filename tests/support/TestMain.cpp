#include "support/Application.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    support::SandboxFolder(); // Naming it links the sandbox into every test program.
    testing::InitGoogleMock(&argc, argv);
    return support::RunInApplication(argc, argv, [] { return RUN_ALL_TESTS(); });
}
