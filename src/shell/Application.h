#pragma once

#include "glo/Hook.h"
#include "glo/Optional.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ko {

/// What the program was started with. "-UsbUnitId 1234" or "/usbunitid 1234" names the device that the launcher
/// saw connected.
class CommandLineInfo_t {
public:
    /// One argument, in order. A switch arrives without its leading "-" or "/".
    void ParseParam(const std::wstring& parameter, bool isSwitch);
    /// All arguments after the program's name.
    void Parse(const std::vector<std::wstring>& arguments);

    const glo::Optional_t<std::uint32_t>& GetUnitId() const { return unitId_; }

private:
    bool expectUnitId_ = false;
    glo::Optional_t<std::uint32_t> unitId_;
};

/// The program: starts up, runs the main window until it closes, and shuts down in order. One instance, made by
/// `main` once Qt's application object exists.
class Application_t {
public:
    /// The account flow for a start without a usable account: true when one was made. Supplied by the dialogs of
    /// accounts; without it the program goes on with the nameless account that the store makes.
    using StartWithoutUser_t = glo::Hook_t<bool(const glo::Optional_t<std::uint32_t>& unitId)>;
    /// What to do with a device that the launcher names and that no account knows. By default the user chooses
    /// between a new account for it and the open one.
    using UnknownDevice_t = glo::Hook_t<void(std::uint32_t unitId)>;

    Application_t();
    ~Application_t();
    Application_t(const Application_t&) = delete;
    Application_t& operator=(const Application_t&) = delete;

    static StartWithoutUser_t& StartWithoutUserFlow();
    static UnknownDevice_t& UnknownDeviceHandler();

    /// False when the program must not run: its language file is unusable, or another instance runs, which is
    /// brought to the front.
    bool InitInstance(const std::vector<std::wstring>& arguments);

    /// Runs until the main window closes or SIGTERM or SIGINT arrives, and returns the exit code. What escapes a
    /// command is shown to the user, and then the program ends.
    int Run();

    void ExitInstance();

private:
    struct State_t;

    void OpenStartingUser();
    /// Runs `open` until it opens an account without failing: an account whose file fails is named to the user, left
    /// as it is, and another is made current, or else a new one.
    void OpenAccountOrAnother(const std::function<void()>& open);
    void OnStartWithoutUser();
    void OnDeviceNamed(std::uint32_t unitId);
    /// Remembers the current account's file when it is yet to be made, for the first account.
    void NoteNewAccount();
    /// The first account's file is yet to be made, and is made once the account flow has named it.
    bool AwaitsFirstName() const;
    /// When the first account was not named, removes the file that this start made for it, so that a start that
    /// ends there leaves nothing behind.
    void DiscardUnnamedAccount();

    std::unique_ptr<State_t> state_;
};

} // namespace ko
