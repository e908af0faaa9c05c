/*
 * Exercises VMPDTransfer_t against real files: a shell script acts as the program that a device
 * description names, and a second thread writes the file that a transfer waits for. Descriptions
 * come from DescriptionOf and are written to a folder by WriteUnit, then read back by the factory
 * or handed to the finder. The script's log is the only sign that it was started, so the first
 * test polls that log before it checks anything.
 */
#include "zdx_massstorage/VMPDTransfer.h"

#include "devicexml/testing/Samples.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "zdx/readers/VelmorDeviceFile.h"
#include "zdx_massstorage/MobilePcFinder.h"
#include "zdx_massstorage/testing/UserDataUnits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace zdx {
namespace {

std::string WithProgram(const std::string& program)
{
    std::string text = testing::DescriptionOf({});
    const std::string model = "</Description></Model>";
    // The search relies on DescriptionOf closing Description and Model side by side; if they were
    // apart, find would return npos and replace would throw std::out_of_range.
    text.replace(text.find(model), model.size(),
                 "</Description><Extensions><AppPathExtension "
                 "xmlns=\"http://velmor.example/xmlschemas/VelmorMobileAppPathExtension/v1\"><Path>" +
                     program + "</Path></AppPathExtension></Extensions></Model>");
    return text;
}

TEST(VMPDTransfer, StartsTheProgramOfTheLocalDescriptionWithoutAShellBeforeAndAfterARun)
{
    const std::filesystem::path folder = support::MakeFolder();
    const std::filesystem::path log = folder / "calls";
    // The space in "nav app" would split the path if a shell parsed it. The script logs its
    // argument count and first argument, so a call with -exitgpx alone gives "1:-exitgpx".
    const std::filesystem::path program =
        support::WriteFile(folder / "nav app", "#!/bin/sh\necho \"$#:$1\" >> '" + log.string() + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::wstring root = win::FromSystemPath((folder / "Roamdesk").native());
    const auto description =
        VelmorDeviceFileFactory_t{}.Read(devicexml::testing::WriteUnit(root, WithProgram(program.string())));

    VMPDTransfer_t transfer{L"Roamdesk"};
    transfer.BeginTransfer(*description, FromUnit);
    transfer.EndTransfer();
    // The program runs on its own: both of its calls are awaited, however long a busy machine keeps them, and the
    // log that its first call makes need not be there yet.
    const auto bothCalled = [&] {
        if (!std::filesystem::exists(log))
            return false;
        const std::string calls = support::ReadFile(log);
        // The newline keeps a half-written line from counting. The "1:" is left out here, so a
        // wrong argument count ends the wait and fails the checks below.
        return calls.find("-entergpxexport\n") != std::string::npos && calls.find("-exitgpx\n") != std::string::npos;
    };
    // Gives up after 6000 pauses of 10 ms, at least 60 seconds, so a program that never starts
    // fails the test instead of hanging it.
    for (int wait = 0; wait < 6000 && !bothCalled(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    const std::string calls = support::ReadFile(log);
    EXPECT_NE(calls.find("1:-entergpxexport\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("1:-exitgpx\n"), std::string::npos) << calls;

    // A program that the description names by a relative path is not looked for.
    const auto relative =
        VelmorDeviceFileFactory_t{}.Read(devicexml::testing::WriteUnit(root, WithProgram("nav%20app")));
    VMPDTransfer_t other{L"Roamdesk"};
    EXPECT_THROW(other.BeginTransfer(*relative, ToUnit), MSTORException_t);
}

TEST(VMPDTransfer, WaitsForTheProgramsFileUntilItIsWrittenOrACancel)
{
    const std::filesystem::path folder = support::MakeFolder();
    const std::wstring file = win::FromSystemPath((folder / "export.gpx").native());
    VMPDTransfer_t transfer{L"Roamdesk"};
    thr::CancelRequestedFunctor_t cancel;
    EXPECT_FALSE(transfer.FileExists(file, cancel));
    // The delay lets the waiting call below start while the file is still missing.
    std::thread writer{[&] {
        std::this_thread::sleep_for(std::chrono::milliseconds{200});
        support::WriteFile(folder / "export.gpx", "<gpx/>");
    }};
    EXPECT_TRUE(transfer.FileExists(file, cancel, true));
    // The thread uses the local folder by reference and must be joined before it is destroyed, or
    // std::terminate runs; the check above is therefore an EXPECT, which does not leave the test.
    writer.join();
    cancel.RequestCancel();
    // Nothing writes this file, so only the cancel requested beforehand can end the wait.
    EXPECT_THROW(transfer.FileExists(file + L".none", cancel, true), glo::Terminate_t);
    EXPECT_EQ(transfer.GetFullPath(file), file);
}

TEST(VMPDTransfer, TheLaptopProgramsDeviceIsToldByTheNameOfItsDescription)
{
    const std::wstring root = win::FromSystemPath((support::MakeFolder() / "Roamdesk").native());
    const std::string description = testing::DescriptionOf({testing::DataType(
        "GPSData",
        {testing::DescribedFile("http://www.topografix.com/GPX/1/1",
                                "<Path>" + glo::ToUtf8(root) + "/Velmor</Path><FileExtension>gpx</FileExtension>",
                                "InputToUnit")})});
    const DevicePtr_t device =
        MobilePcDeviceFinder_t{}.CreateDevice(L"Roamdesk", devicexml::testing::WriteUnit(root, description));
    auto& laptop = dynamic_cast<VelmorMassStorage_t&>(*device);
    // With equal names the next check would prove nothing, since the name passed to CreateDevice
    // would satisfy it too.
    ASSERT_NE(laptop.GetDescription(), L"Roamdesk");
    EXPECT_EQ(laptop.GetTransfer().GetLocationName(), laptop.GetDescription());
}

} // namespace
} // namespace zdx
