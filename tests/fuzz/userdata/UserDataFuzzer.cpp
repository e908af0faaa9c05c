#include "adm/FileReader.h"
#include "glo/Encoding.h"
#include "glo/fil/File.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/MessageBox.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The user data of a unit: a record file read into a store, or, when the first byte is odd, a whole user-data
// image read as a receive reads it. The store is then copied, cut to the routes' waypoints and cleared.

namespace {

namespace fs = std::filesystem;

class SilentBox_t : public tui::MessageBoxIntf_t {
public:
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return win::Answer_t::Ok; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool image = data[0] & 1;
    static const fs::path file = support::SandboxFolder() / "userdata.bin";
    support::WriteFile(file, support::AsText(data + 1, size - 1));

    support::Refusing([&] {
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 32};
        thr::Progress_t progress;
        if (image) {
            SilentBox_t messageBox;
            zdx::ReadAdmFile(messageBox, progress, thr::CancelRequestedFunctor_t{}, glo::FromUtf8(file.string()),
                             zdx::MakeAllItemKinds(true), store);
        } else {
            fil::File_t input{glo::FromUtf8(file.string())};
            adm::FileReader_t{store}.Read(input, progress);
        }
        zgb::Database_t copy{store};
        zdx::FilterStoreByItemKinds(copy, {zdx::Routes});
        copy.EndTransaction();
        store.Clear();
    });
    return 0;
}
