#include "support/Sandbox.h"

#include <QCoreApplication>

// libFuzzer calls this once, before the first input; the replay of saved inputs calls it too. Every input is then
// handled as the program would handle it: inside the sandbox, with Qt's application object alive.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    support::SandboxFolder();
    // Never destroyed: libFuzzer ends the process from within its own loop.
    new QCoreApplication{*argc, *argv};
    return 0;
}
