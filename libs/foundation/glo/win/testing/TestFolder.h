#pragma once

#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace win::testing {

/// A new folder in the sandbox, whose files go by the wide paths that our code takes.
class TestFolder_t {
public:
    TestFolder_t() = default;

    /// The folder given, made with the folders on the way.
    explicit TestFolder_t(std::filesystem::path folder) : folder_(std::move(folder))
    {
        std::filesystem::create_directories(folder_);
    }

    /// With no name, the folder itself and its final "/".
    std::wstring Path(std::string_view name = {}) const { return win::FromFilesystemPath(Native(name)); }
    std::filesystem::path Native(std::string_view name = {}) const { return folder_ / name; }

    /// Makes the folders on the way, and returns the file's path.
    std::wstring Write(std::string_view name, std::string_view bytes = {}) const
    {
        return win::FromFilesystemPath(support::WriteFile(Native(name), bytes));
    }

    std::string Read(std::string_view name) const { return support::ReadFile(Native(name)); }

    std::set<std::string> List() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator{folder_})
            names.insert(entry.path().filename());
        return names;
    }

private:
    std::filesystem::path folder_ = support::MakeFolder();
};

} // namespace win::testing
