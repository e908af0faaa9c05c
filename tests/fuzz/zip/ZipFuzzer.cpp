#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "zip/UnzipFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// An archive, as a restore unpacks a backup: once without a password and once with one. Besides the sanitizers it
// checks the promise of the unpacking: nothing is written outside the folder given.

namespace {

namespace fs = std::filesystem;

/// Everything below the folder but the one given.
std::size_t CountOthers(const fs::path& folder, const fs::path& inside)
{
    std::size_t count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator{folder})
        if (!entry.path().string().starts_with(inside.string()))
            ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path work = support::SandboxFolder() / "zip";
    fs::remove_all(work);
    const fs::path archive = support::WriteFile(work / "backup.zip", support::AsText(data, size));
    const fs::path target = work / "restore" / "into";
    fs::create_directories(target);
    const std::size_t before = CountOthers(work, target);

    for (const wchar_t* password : {L"", L"secret"}) {
        support::Refusing([&] {
            zip::UnzipFile_t unzip{glo::FromUtf8(archive.string())};
            if (*password)
                unzip.SetPassword(password);
            unzip.ExtractTo(glo::FromUtf8(target.string()));
        });
        glo::Assert(CountOthers(work, target) == before);
    }
    return 0;
}
