#pragma once

#include "support/Sandbox.h"

#include <filesystem>
#include <string>
#include <vector>

// What the launcher's tests share: the machine's settings, and programs that record how they were started.

namespace app::testing {

/// Replaces the machine's settings with these lines.
void WriteMachineSettings(const std::string& text);

/// The settings of a task: its protocols, the program's key, and its own argument if any.
std::string Task(const std::string& name, const std::vector<unsigned>& protocols, const std::string& application,
                 const std::string& commandArgument = {});

/// The settings of a program: its path and the arguments it takes.
std::string Application(const std::string& name, const std::filesystem::path& program,
                        const std::vector<std::string>& arguments);

/// A program that appends the arguments of each start to `starts.txt` beside it, one a line, and a blank line.
class Recorder_t {
public:
    /// The folder name may hold blanks and ";".
    explicit Recorder_t(const std::string& fileName = "record", const std::string& folderName = "programs");

    const std::filesystem::path& GetPath() const { return path_; }

    /// The arguments of each start so far.
    std::vector<std::vector<std::string>> GetStarts() const;

    /// Handles events until the program has been started so often, or a while has passed.
    std::vector<std::vector<std::string>> WaitForStarts(std::size_t count) const;

private:
    std::filesystem::path path_;
};

} // namespace app::testing
