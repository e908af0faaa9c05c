/*
 * Writes straight to a descriptor, without building any text on the heap, so that a fault handler
 * can report the stack.
 */
#include "glo/win/impl/Backtrace.h"

#include "glo/win/impl/Posix.h"

#include <array>
#include <execinfo.h>

namespace win::impl {

bool WriteBacktrace(int descriptor, std::string_view heading)
{
    if (!WriteFully(descriptor, heading) || !WriteFully(descriptor, "\n"))
        return false;
    // A fixed array on the stack; deeper call chains are cut at 64 frames.
    std::array<void*, 64> frames;
    backtrace_symbols_fd(frames.data(), backtrace(frames.data(), frames.size()), descriptor);
    return true;
}

void PrepareBacktrace()
{
    void* frame = nullptr;
    backtrace(&frame, 1);
}

} // namespace win::impl
