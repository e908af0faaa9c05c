#include "glo/Assert.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "support/Sandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// Names from outside, such as an archive's entries, are spelled as the folder that takes them already spells them.
// Writing many new names into one folder must take time that grows with their number: a folder listed again for each
// new name makes it grow with their square.

namespace {

constexpr int Names = 20'000;

void Create(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    glo::Assert(file >= 0);
    ::close(file);
}

/// Each name resolved against the folder, as an archive's entries are, and its file made.
void WriteSpelled()
{
    const std::filesystem::path root = support::MakeFolder();
    std::filesystem::create_directory(root / "tiles");
    win::PathSpellings_t spellings;
    for (int number = 0; number < Names; ++number) {
        const auto target = win::ConfinePath(win::FromSystemPath(root.native()),
                                             L"TILES/" + std::to_wstring(number) + L".png", &spellings);
        glo::Assert(target.IsPresent());
        Create(win::ToSystemPathForWriting(*target));
    }
    glo::Assert(std::filesystem::exists(root / "tiles" / "0.png"));
}

/// The same files made under names that need no spelling.
void WritePlain()
{
    const std::filesystem::path root = support::MakeFolder();
    std::filesystem::create_directory(root / "tiles");
    for (int number = 0; number < Names; ++number)
        Create(root / "tiles" / (std::to_string(number) + ".png"));
}

const bench::Benchmark_t spellings{"path-spellings", 4, [] { return bench::CompareTimes(WriteSpelled, WritePlain); }};

} // namespace
