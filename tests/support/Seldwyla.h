#pragma once

#include "support/Environment.h"
#include "support/Sandbox.h"

#include <filesystem>
#include <string>

namespace support {

/// The map product of the small invented town that an independent map compiler wrote (tests/maps/seldwyla), or
/// one of its variants ("nopoi", "nopoi-nodem"), copied into a folder of the test's own and installed in machine
/// settings of their own while the object lives, as the product's notes say.
class InstalledSeldwyla_t {
public:
    explicit InstalledSeldwyla_t(const std::string& variant = {})
        : folder_(Copy(variant)), settings_(MakeFolder()), machine_("XDG_CONFIG_DIRS", settings_.string())
    {
        const auto dir = folder_.string();
        WriteFile(settings_ / "Velmor/settings.conf",
                  "[Software\\Velmor\\Ostrel\\Families\\Seldwyla Test]\nID=hex:b418\nIDX=text:" + dir +
                      "/63240000.mdx\nMDR=text:" + dir +
                      "/63240000_mdr.img\n\n"
                      "[Software\\Velmor\\Ostrel\\Families\\Seldwyla Test\\1]\nLoc=text:" +
                      dir + "/\nBmap=text:" + dir + "/63240000.img\nTDB=text:" + dir + "/63240000.tdb\n");
    }

    /// The folder of the product's files.
    const std::filesystem::path& GetFolder() const { return folder_; }

private:
    static std::filesystem::path Copy(const std::string& variant)
    {
        const std::filesystem::path from = SourceFolder() / "tests/maps/seldwyla" / variant;
        std::filesystem::path to = MakeFolder() / "seldwyla";
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), to / entry.path().filename());
        return to;
    }

    std::filesystem::path folder_;
    std::filesystem::path settings_;
    ScopedVariable_t machine_;
};

} // namespace support
