#pragma once

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/win/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace win::testing {

/// The file beside the target that a writer leaves when it is killed before its commit: made in a child process
/// that ends without a word.
inline std::wstring LeaveUncommitted(const std::wstring& target)
{
    int pipe[2];
    if (::pipe(pipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        SafeFile_t file{target};
        file.Write("a copy cut short");
        const std::string path = glo::ToUtf8(file.GetPath());
        [[maybe_unused]] const auto written = write(pipe[1], path.data(), path.size());
        _exit(0);
    }
    close(pipe[1]);
    std::string path(4096, '\0');
    path.resize(static_cast<std::size_t>(std::max<ssize_t>(read(pipe[0], path.data(), path.size()), 0)));
    close(pipe[0]);
    EXPECT_EQ(waitpid(child, nullptr, 0), child);
    return glo::FromUtf8(path);
}

/// Ends a child process with the outcome of the work: 0 when it returned, 1 when it threw.
[[noreturn]] inline void RunAndExit(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        _exit(1);
    }
    _exit(0);
}

namespace impl {

/// The calls that change files, their names or their locks: a process killed at any other call leaves the same as
/// one killed at the next of these, so that stopping a process before each of them meets every state that it can
/// leave.
inline constexpr long ChangingCalls[] = {
#if defined(SYS_open)
    SYS_open,      SYS_creat,    SYS_link,      SYS_rename,   SYS_unlink,          SYS_mkdir,    SYS_rmdir,
#endif
#if defined(SYS_renameat)
    SYS_renameat,
#endif
    SYS_openat,    SYS_openat2,  SYS_write,     SYS_pwrite64, SYS_writev,          SYS_pwritev,  SYS_pwritev2,
    SYS_ftruncate, SYS_truncate, SYS_fallocate, SYS_linkat,   SYS_renameat2,       SYS_unlinkat, SYS_mkdirat,
    SYS_fcntl,     SYS_flock,    SYS_close,     SYS_sendfile, SYS_copy_file_range,
};

/// Makes the process stop for its tracer before each call that changes files.
inline bool TraceChangingCalls()
{
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : ChangingCalls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

/// How many of its calls that change files a child process made before it was stopped at the next; the child ended
/// by itself if the count is below the one asked. There the stopped child is killed, or, with something to do while
/// it is stopped, let go on to its end once that is done. Empty where this process may not trace its children.
inline glo::Optional_t<int> StopBeforeChange(int changes, const std::function<void()>& work,
                                             const std::function<void()>& whileStopped)
{
    const pid_t child = fork();
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || !TraceChangingCalls())
            _exit(2);
        raise(SIGSTOP);
        RunAndExit(work);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL) != 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return {};
    }
    // Goes on to the next call that changes files, and says whether the child stopped there.
    const auto next = [&] {
        for (int signal = 0;;) {
            ptrace(PTRACE_CONT, child, nullptr, signal);
            if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
                return false;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8)))
                return true;
            signal = WSTOPSIG(status);
        }
    };
    for (int made = 0; made < changes; ++made) {
        if (!next())
            return made;
    }
    if (!whileStopped) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return changes;
    }
    whileStopped();
    while (next()) {
    }
    return changes;
}

} // namespace impl

/// Runs the work in a child process stopped before the first of its calls that change files, then before the second
/// and so on, until the work ends by itself, and after each child hands the count to the check, which looks at what
/// the child left. A stopped child is killed, or, with something to do while it is stopped, let go on once that is
/// done. False, with nothing run, where this process may not trace its children; a failure of the check ends the
/// runs.
inline bool StopBeforeEachChange(const std::function<void()>& work, const std::function<void(int changes)>& check,
                                 const std::function<void()>& whileStopped = {})
{
    constexpr int MostChanges = 100'000;
    for (int changes = 0; changes < MostChanges; ++changes) {
        const glo::Optional_t<int> made = impl::StopBeforeChange(changes, work, whileStopped);
        if (!made)
            return false;
        check(changes);
        if (::testing::Test::HasFatalFailure() || *made < changes)
            return true;
    }
    ADD_FAILURE() << "the work did not end within " << MostChanges << " changes of files";
    return true;
}

/// Dates the files as if they were written an hour ago, so that a sweep takes at once what it would take then.
inline void AgeFiles(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator{folder})
        std::filesystem::last_write_time(entry.path(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours{1});
}

} // namespace win::testing
