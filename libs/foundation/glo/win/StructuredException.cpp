#include "glo/win/StructuredException.h"

#include "glo/NonCopyable.h"
#include "glo/win/Error.h"
#include "glo/win/MiniDump.h"
#include "glo/win/Path.h"
#include "glo/win/impl/Backtrace.h"

#include <fmt/format.h>

#include <array>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace win {
namespace {

constexpr int AnyCause = INT_MIN;

struct FaultName_t {
    int signal;
    int cause;
    std::string_view name;
};

// The system's own kinds of fault, each by the signal and cause that report it here. A guard page, an invalid
// handle, a non-continuable exception, an invalid disposition, a denormal operand and a float stack check have no
// signal of their own on this system, so they have no row; an access violation and a stack overflow are told apart
// from the faulting address (`DescribeKind`), and any other signal, an abort among them, is named by its number.
constexpr FaultName_t FaultNames[] = {
    {SIGBUS, BUS_ADRALN, "Data type misalignment"},
    {SIGBUS, AnyCause, "In page error"},
    {SIGTRAP, TRAP_TRACE, "Single step"},
    {SIGTRAP, AnyCause, "Breakpoint"},
    {SIGILL, ILL_PRVOPC, "Privileged instruction"},
    {SIGILL, AnyCause, "Illegal instruction"},
    {SIGFPE, FPE_INTDIV, "Integer divide by zero"},
    {SIGFPE, FPE_INTOVF, "Integer overflow"},
    {SIGFPE, FPE_FLTDIV, "Float divide by zero"},
    {SIGFPE, FPE_FLTRES, "Float inexact result"},
    {SIGFPE, FPE_FLTINV, "Float invalid operation"},
    {SIGFPE, FPE_FLTOVF, "Float overflow"},
    {SIGFPE, FPE_FLTUND, "Float underflow"},
    {SIGFPE, FPE_FLTSUB, "Array bounds exceeded"},
};

/// Holds the longest description without allocating, which a signal handler must not do.
using Text_t = fmt::basic_memory_buffer<char, 256>;

void DescribeKind(const Fault_t& fault, Text_t& text)
{
    const auto out = std::back_inserter(text);
    if (fault.isStackOverflow) {
        fmt::format_to(out, "Stack overflow at ");
        return;
    }
    if (fault.signal == SIGSEGV) {
        fmt::format_to(out, "{} access violation at data address 0x{:x},\n", fault.isWrite ? "Write" : "Read",
                       fault.dataAddress);
        return;
    }
    for (const FaultName_t& row : FaultNames) {
        if (row.signal == fault.signal && (row.cause == AnyCause || row.cause == fault.cause)) {
            fmt::format_to(out, "{} at ", row.name);
            return;
        }
    }
    fmt::format_to(out, "Exception: 0x{:X} at ", fault.signal);
}

Text_t Describe(const Fault_t& fault)
{
    Text_t text;
    DescribeKind(fault, text);
    // Eight digits at least, as an address of 32 bits is written; one of this program's 64 bits keeps all of its
    // digits rather than being cut to eight that would point somewhere else.
    fmt::format_to(std::back_inserter(text), "program address 0x{0:08X}.\nSubId: 0x{0:08X}", fault.programAddress);
    return text;
}

Fault_t ReadFault(const siginfo_t& info, [[maybe_unused]] const ucontext_t& context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
    Fault_t fault{.signal = info.si_signo, .cause = info.si_code, .dataAddress = address};
#if defined(__x86_64__)
    constexpr greg_t WriteFaultBit = 2;
    const auto stackPointer = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
    fault.programAddress = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
    fault.isWrite = context.uc_mcontext.gregs[REG_ERR] & WriteFaultBit;
#elif defined(__aarch64__)
    // The kind of access is not kept where this reads the context, so a fault here is told as a read.
    const std::uintptr_t stackPointer = context.uc_mcontext.sp;
    fault.programAddress = context.uc_mcontext.pc;
#else
    const std::uintptr_t stackPointer = 0;
#endif
    // The system says no more than that a page could not be reached: a fault within reach of the stack pointer is
    // taken for the stack running into its guard page, which is what a stack overflow looks like here.
    constexpr std::uintptr_t NearStack = 64 * 1024;
    const std::uintptr_t distance = address > stackPointer ? address - stackPointer : stackPointer - address;
    fault.isStackOverflow = fault.signal == SIGSEGV && stackPointer != 0 && distance < NearStack;
    return fault;
}

constinit std::array<char, PATH_MAX> dumpPath{};

void OnFault(int signal, siginfo_t* info, void* context)
{
    const Text_t text = Describe(ReadFault(*info, *static_cast<const ucontext_t*>(context)));
    const int dump = open(dumpPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    for (const int descriptor : {dump, STDERR_FILENO})
        impl::WriteBacktrace(descriptor, {text.data(), text.size()});

    // The handler has been reset, so this ends the process as the fault would have.
    raise(signal);
}

void InstallHandlers()
{
    impl::PrepareBacktrace();
    try {
        ToSystemPathForWriting(MakeMiniDumpPath()).copy(dumpPath.data(), dumpPath.size() - 1);
    } catch (const Error_t&) {
        // Standard error still gets the report.
    }

    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = static_cast<int>(SA_SIGINFO | SA_ONSTACK | SA_RESETHAND);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT})
        sigaction(signal, &action, nullptr);
}

/// The stack on which this thread's handler runs, unless something else has provided one.
class SpareStack_t : glo::NonCopyable_t {
public:
    SpareStack_t()
    {
        constexpr std::size_t Size = 128 * 1024;
        stack_t current;
        if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
            return;
        memory_.resize(Size);
        const stack_t spare{.ss_sp = memory_.data(), .ss_size = memory_.size()};
        sigaltstack(&spare, nullptr);
    }

    ~SpareStack_t()
    {
        const stack_t none{.ss_flags = SS_DISABLE};
        if (!memory_.empty())
            sigaltstack(&none, nullptr);
    }

private:
    std::vector<char> memory_;
};

} // namespace

StructuredException_t::StructuredException_t(const Fault_t& fault, std::source_location where)
    : Exception_t(fmt::to_string(Describe(fault)), where), fault_(fault)
{
    CaptureReturnAddresses();
    WriteMiniDump();
}

void InstallStructuredExceptionTranslator()
{
    thread_local const SpareStack_t spareStack;
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
}

} // namespace win
