#pragma once

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/win/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace impl {

/// How many of its system calls a child process got through before it was stopped at the next; the child ended by
/// itself if the count is below the one asked. There the stopped child is killed, or, with something to do while it
/// is stopped, let go on to its end once that is done. Empty where this process may not trace its children.
inline glo::Optional_t<int> StopAfterSystemCalls(int calls, const std::function<void()>& work,
                                                 const std::function<void()>& whileStopped = {})
{
    const pid_t child = fork();
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(2);
        raise(SIGSTOP);
        try {
            work();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        waitpid(child, &status, 0);
        return {};
    }
    // Each call stops the child twice, as it enters and as it leaves.
    for (int stop = 0; stop < 2 * calls; ++stop) {
        ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            return stop / 2;
    }
    if (whileStopped) {
        whileStopped();
        ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    } else {
        kill(child, SIGKILL);
    }
    waitpid(child, &status, 0);
    return calls;
}

} // namespace impl

/// Runs the work in a child process stopped after none of its system calls, then after one, two and so on, until
/// the work ends by itself, and after each child hands the count to the check, which looks at what the child left.
/// A stopped child is killed, or, with something to do while it is stopped, let go on once that is done. False, with
/// nothing run, where this process may not trace its children; a failure of the check ends the runs.
inline bool StopAtEachSystemCall(const std::function<void()>& work, const std::function<void(int calls)>& check,
                                 const std::function<void()>& whileStopped = {})
{
    constexpr int MostCalls = 100'000;
    for (int calls = 0; calls < MostCalls; ++calls) {
        const glo::Optional_t<int> made = impl::StopAfterSystemCalls(calls, work, whileStopped);
        if (!made)
            return false;
        check(calls);
        if (::testing::Test::HasFatalFailure() || *made < calls)
            return true;
    }
    ADD_FAILURE() << "the work did not end within " << MostCalls << " system calls";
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
