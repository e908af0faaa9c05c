/*
 * Runs child programs through QProcess, either detached or waited for. Each entry point configures
 * a fresh process with SetUp, and the two that wait then share RunToEnd. A failed start leaves
 * through FailStart as an exception, not as a return value.
 */
#include "glo/win/Process.h"

#include "glo/QtText.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"

#include <QProcess>

namespace win {
namespace {

void SetUp(QProcess& process, std::wstring_view program, const std::vector<std::wstring>& arguments,
           std::wstring_view workingFolder)
{
    const bool hasFolder = !SplitPath_t{program}.GetFolder().empty();
    // A bare name such as "ls" is passed on unresolved, since QProcess searches $PATH only for a
    // name without a folder.
    process.setProgram(glo::ToQString(hasFolder ? ResolvePath(program) : program));
    QStringList list;
    for (const std::wstring& argument : arguments)
        list << glo::ToQString(argument);
    process.setArguments(list);
    process.setWorkingDirectory(glo::ToQString(ResolvePath(workingFolder)));
    // A child that reads its input meets the end at once instead of taking the caller's.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
}

[[noreturn]] void FailStart(std::wstring_view program)
{
    throw FileError_t{program, IsFile(program) ? ENOEXEC : ENOENT};
}

int RunToEnd(QProcess& process, std::wstring_view program)
{
    constexpr int NoTimeLimit = -1;

    process.start();
    if (!process.waitForStarted(NoTimeLimit))
        FailStart(program);
    // With no limit given, the wait would give up after Qt's default 30 seconds.
    process.waitForFinished(NoTimeLimit);
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

void StartProgram(std::wstring_view program, const std::vector<std::wstring>& arguments,
                  std::wstring_view workingFolder)
{
    QProcess process;
    SetUp(process, program, arguments, workingFolder);
    if (!process.startDetached())
        FailStart(program);
}

int RunProgram(std::wstring_view program, const std::vector<std::wstring>& arguments, std::wstring_view workingFolder)
{
    QProcess process;
    SetUp(process, program, arguments, workingFolder);
    return RunToEnd(process, program);
}

int RunProgramWithLog(std::wstring_view program, const std::vector<std::wstring>& arguments, std::wstring_view logPath)
{
    QProcess process;
    SetUp(process, program, arguments, {});
    // Must follow SetUp, which chose forwarding; merging sends standard error to the log along
    // with standard output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(glo::ToQString(ResolvePath(logPath)), QIODevice::Append);
    return RunToEnd(process, program);
}

} // namespace win
