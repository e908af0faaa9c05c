#include "mic/MapImage.h"

#include "glo/Exception.h"
#include "mic/Strings.h"
#include "tui/MessageBox.h"
#include "win/ResourceString.h"

namespace mic {

void CreateMapImage(tui::MessageBoxIntf_t& messageBox, thr::Progress_t&, const thr::CancelRequested_t&,
                    MapImagePhaseChangeIntf_t&, const std::wstring&, zgb::Database_t&, const std::wstring&,
                    const glo::Optional_t<std::uint64_t>&, bool, bool, bool, bool)
{
    // The builder of map images is not part of this version: a transfer of maps tells the user and ends.
    messageBox.Show(win::ResourceString_t{strings::MapImagesUnavailable}.GetText(), win::Buttons_t::Ok,
                    win::Icon_t::Warning);
    throw glo::ExitThread_t{};
}

} // namespace mic
