#include "afx/dialog/FileDialog.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "support/Sandbox.h"

#include <QFileDialog>
#include <QListView>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

/// A folder of `count` empty files, named as a season of rides is.
std::filesystem::path MakeSeason(int count)
{
    auto folder = support::MakeFolder();
    for (int number = 0; number < count; ++number)
        support::WriteFile(folder / ("2026-06-01 morning ride, part " + std::to_string(number) + ".fit"), "");
    return folder;
}

/// The seconds that Ctrl+A takes in the import's file dialog once the whole folder is listed.
double ChooseAll(const std::filesystem::path& folder, int count)
{
    afx::FileDialog_t dialog{afx::FileDialog_t::Mode_t::OpenMany, L"", L"", L"FIT (*.fit)|*.fit||"};
    dialog.SetInitialFolder(win::FromFilesystemPath(folder));
    double seconds = 0;
    afx::testing::ModalScript_t script;
    script.Then<QFileDialog>([&](QFileDialog& window) {
        auto& list = afx::testing::Find<QListView>(window, "listView");
        afx::testing::WaitUntil([&] { return list.model()->rowCount(list.rootIndex()) >= count; });
        // In whichever view the dialog shows, the list or the details.
        afx::testing::Focus(window, list.isVisible() ? "listView" : "treeView");
        seconds = bench::Seconds([&] { afx::testing::PressKey(window, Qt::Key_A, Qt::ControlModifier); });
        static_cast<QDialog&>(window).accept();
    });
    dialog.DoModal();
    if (dialog.GetPathNames().size() != static_cast<std::size_t>(count))
        throw std::runtime_error{"Not every file of the folder was chosen"};
    return seconds;
}

// Choosing all the files of a folder takes as long a file as in a folder of a quarter of its size: the selection is
// not searched for in the folder name by name.
const bench::Benchmark_t chooseAll{"file-dialog-choose-all", 1.5, [] {
                                       constexpr int Small = 8000;
                                       constexpr int Large = 4 * Small;
                                       const auto small = MakeSeason(Small);
                                       const auto large = MakeSeason(Large);
                                       return bench::Compare([&] { return ChooseAll(large, Large); },
                                                             [&] { return 4 * ChooseAll(small, Small); }, 3);
                                   }};

} // namespace
