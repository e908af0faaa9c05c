/*
 * Writes the settings text that the launcher reads and makes small shell programs that log how
 * they were started. Task and Application only build text; a test joins their results and hands
 * the whole to WriteMachineSettings, which replaces what was there. Recorder_t's script and its
 * reader share one format: an argument a line, then a blank line to end the start.
 */
#include "hoplin/test/Fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace app::testing {

void WriteMachineSettings(const std::string& text)
{
    // The value is used whole as one path, so the variable must name a single folder here, not a
    // list.
    const char* folders = std::getenv("XDG_CONFIG_DIRS");
    ASSERT_NE(folders, nullptr);
    support::WriteFile(std::filesystem::path{folders} / "Velmor" / "settings.conf", text);
}

// An empty protocol list still writes the Protocols section, with no entries in it.
std::string Task(const std::string& name, const std::vector<unsigned>& protocols, const std::string& application,
                 const std::string& commandArgument)
{
    std::string text = "[Software\\Velmor\\Tasks\\" + name + "\\Protocols]\n";
    for (std::size_t i = 0; i < protocols.size(); ++i) {
        char bytes[16];
        // Four bytes in hex, lowest first, of which the upper two are fixed at zero: 10 becomes
        // 0a000000 and 300 becomes 2c010000. Bits above the lower 16 are dropped.
        std::snprintf(bytes, sizeof bytes, "%02x%02x0000", protocols[i] & 0xFF, protocols[i] >> 8 & 0xFF);
        text += "P" + std::to_string(i) + "=hex:" + bytes + "\n";
    }
    text += "[Software\\Velmor\\Tasks\\" + name + "\\Launch]\n" + application + "=text:\n";
    if (!commandArgument.empty())
        text += "[Software\\Velmor\\Tasks\\" + name + "\\CmdArg]\n" + commandArgument + "=text:\n";
    return text;
}

std::string Application(const std::string& name, const std::filesystem::path& program,
                        const std::vector<std::string>& arguments)
{
    std::string text = "[Software\\Velmor\\Applications\\" + name + "]\nInstallDir=text:" + program.string() + "\n";
    if (!arguments.empty()) {
        text += "[Software\\Velmor\\Applications\\" + name + "\\Arguments]\n";
        // The argument is the name of the entry; its value stays empty.
        for (const std::string& argument : arguments)
            text += argument + "=text:\n";
    }
    return text;
}

Recorder_t::Recorder_t(const std::string& fileName, const std::string& folderName)
    : path_(support::MakeFolder() / folderName / fileName)
{
    // Each start writes its arguments to a file of its own and appends that to the log in one write, so that the
    // log holds whole starts only, once each, even when a second start comes before the first has ended.
    support::WriteFile(path_, "#!/bin/sh\n"
                              "log=\"$(dirname \"$0\")/starts.txt\"\n"
                              "part=\"$log.$$\"\n"
                              ": > \"$part\"\n"
                              "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$part\"; done\n"
                              "printf '\\n' >> \"$part\"\n"
                              "cat \"$part\" >> \"$log\" && rm \"$part\"\n");
    // The script is started as a program, so it needs the execute permission.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

// Only a blank line completes a start, so a start without arguments gives an empty list, and lines
// after the last blank one are left out. A log that does not exist yet gives no starts.
std::vector<std::vector<std::string>> Recorder_t::GetStarts() const
{
    std::vector<std::vector<std::string>> starts;
    std::ifstream log{path_.parent_path() / "starts.txt"};
    std::vector<std::string> arguments;
    for (std::string line; std::getline(log, line);) {
        if (line.empty()) {
            starts.push_back(std::move(arguments));
            arguments.clear();
        } else {
            arguments.push_back(line);
        }
    }
    return starts;
}

// After 20 seconds it returns what there is, so the caller must check the result. Events are
// handled while waiting because the launcher runs in this same thread and could not start anything
// otherwise.
std::vector<std::vector<std::string>> Recorder_t::WaitForStarts(std::size_t count) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{20};
    while (GetStarts().size() < count && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return GetStarts();
}

} // namespace app::testing
