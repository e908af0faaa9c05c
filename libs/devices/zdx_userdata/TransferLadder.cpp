/*
 * Runs a transfer's job and turns whatever it throws into a message, a fatal report, a log entry
 * or silence. The handlers are tried from top to bottom and end through two helpers, one for plain
 * texts and one for fatal reports, which also close the dialog. Because the function is noexcept,
 * an exception escaping a handler would end the program, so the helpers work inside RunQuietly.
 */
#include "zdx_userdata/TransferLadder.h"

#include "dio/Exception.h"
#include "err/ProxyFatalDialog.h"
#include "glo/Nonfatal.h"
#include "glo/Quietly.h"
#include "glo/win/ResourceString.h"
#include "tui/MessageBox.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/Transfer.h"
#include "zdx_userdata/RemovableMediaFiles.h"
#include "zdx_userdata/Strings.h"

#include <cerrno>

namespace zdx {

void RunTransferLadder(const dio::UIAccessPoint_t& window, tui::ProgressDlgIntf_t& dialog,
                       tui::MessageBoxIntf_t& messageBox, const std::function<void()>& job) noexcept
{
    // The message comes before End, so the dialog is still there while the text is shown.
    const auto tell = [&](const std::wstring& text) {
        glo::RunQuietly([&] {
            messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
            dialog.End();
        });
    };
    // Being generic, this hands the failure on with the type its handler caught.
    const auto report = [&](const auto& failure, auto... where) {
        glo::RunQuietly([&] {
            const err::ProxyFatalDialog_t shown{window, where..., failure};
            dialog.End();
        });
    };
    // The order of handlers matters: InvalidFileOnDevice_t is also a CommunicationsError_t, and
    // below that handler it would lose its path and get the general text.
    try {
        job();
    } catch (const glo::ExitThread_t&) {
        glo::RunQuietly([&] { dialog.End(); });
    } catch (const glo::Terminate_t&) {
    } catch (const dio::Exception_t& failure) {
        // The dialog has gone; no window may open on this thread.
        glo::LogNonfatalException(failure);
    } catch (const MSTORFileNotFound_t&) {
        tell(win::ResourceString_t{userdata::strings::DeviceNotFound}.GetText());
    } catch (const MSTORTroubleCommunicating_t& failure) {
        tell(win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText() + failure.GetShownDetail());
    } catch (const InvalidFileOnDevice_t& failure) {
        tell(win::ResourceString_t{userdata::strings::InvalidFileOnDevice}.Format(failure.GetPath()));
    } catch (const RemovableMediaDeviceError_t& failure) {
        // ECANCELED is a cancel that arrives as a device error, so like glo::Terminate_t it
        // neither shows a text nor ends the dialog.
        if (failure.GetCode() == ECANCELED)
            return;
        // ENODEV, for instance, asks the user to check the card, while EIO shows the system's
        // message.
        if (IsMediaGone(failure.GetCode()))
            tell(win::ResourceString_t{userdata::strings::MediaTrouble}.GetText());
        else
            tell(win::ResourceString_t{userdata::strings::MediaTroubleDetail}.GetText() + failure.GetSystemMessage());
    } catch (const glo::CommunicationsError_t&) {
        // Catches the link failures that no handler above has claimed.
        tell(win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText());
    } catch (const glo::Exception_t& failure) {
        report(failure);
    } catch (const std::exception& failure) {
        glo::RunQuietly([&] {
            const err::ProxyFatalDialog_t shown{window, failure};
            dialog.End();
        });
    } catch (...) {
        // Whatever the failure, the user is told and the dialog ends, so that the worker thread can go.
        report(glo::Exception_t{L"Unknown error."});
    }
}

} // namespace zdx
