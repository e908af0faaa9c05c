#pragma once

#include "glo/Encoding.h"
#include "glo/win/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

} // namespace win::testing
