#pragma once

// Units, message boxes and progress dialogs of the user-data tests: a unit is a folder with a description of the
// test's own, and its room can be set.

#include "glo/Optional.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "tui/MessageBox.h"
#include "zdx/Transfer.h"
#include "zdx/readers/VelmorDeviceFile.h"
#include "zdx/testing/ProgressDialog.h"
#include "zdx_massstorage/VelmorMassStorage.h"
#include "zgb/Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zdx::testing {

/// One file of a data type, of the version 2 form.
std::string DescribedFile(std::string_view identifier, std::string_view location,
                          std::string_view direction = "InputOutput");
/// A data type with its files.
std::string DataType(std::string_view name, const std::vector<std::string>& files);
/// A version 2 description of these data types.
std::string DescriptionOf(const std::vector<std::string>& dataTypes, unsigned id = 3000000042);

/// A folder transfer whose free room the test sets; unknown when never set.
class RoomTransfer_t : public MSDTransfer_t {
public:
    using MSDTransfer_t::MSDTransfer_t;

    glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePathOrPattern) const override;

    glo::Optional_t<std::uint64_t> freeBytes;
};

/// A unit in a folder of its own.
class TestUnit_t {
public:
    explicit TestUnit_t(const std::string& description);

    VelmorMassStorage_t& GetDevice() { return *device_; }
    RoomTransfer_t& GetTransfer() { return *transfer_; }
    const std::wstring& GetRoot() const { return root_; }
    std::filesystem::path GetFolder() const { return win::ToSystemPath(root_); }

private:
    std::wstring root_;
    RoomTransfer_t* transfer_;
    glo::SmartPtr_t<VelmorMassStorage_t> device_;
};

/// Answers every box with its first button and keeps the texts.
class RecordingMessageBox_t : public tui::MessageBoxIntf_t {
public:
    win::Answer_t Show(const std::wstring& text, win::Buttons_t buttons, win::Icon_t icon) override;

    std::vector<std::wstring> texts;
    /// The answers to give, in turn; Yes, or OK, when they run out.
    std::vector<win::Answer_t> answers;
};

zgb::Database_t MakeStore();
/// Waypoints "W0", "W1", ... on a line, a route over the first three and a track of `points` points.
void FillStore(zgb::Database_t& store, int waypoints, int points = 5);

} // namespace zdx::testing
