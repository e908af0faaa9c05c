#pragma once

// The transfer of the laptop navigation program, which keeps its device folder "Roamdesk" on this computer. Its
// description names full paths, and the program takes part: it is started before a run, to take in or give out
// its user data, and after it. Only that local folder's description may name a program to start; no description
// of a drive ever does.

#include "zdx/Direction.h"
#include "zdx/Transfer.h"

#include <string>

namespace zdx {

class VMPDTransfer_t : public FileTransfer_t {
public:
    explicit VMPDTransfer_t(std::wstring locationName) : FileTransfer_t(std::move(locationName)) {}

    /// With `wait`, waits for the program to have written a file that is not empty, every half second, until a
    /// cancel raises glo::Terminate_t.
    bool FileExists(const std::wstring& path, const thr::CancelRequested_t& cancel, bool wait = false) const override;
    /// Starts the program that the description names, with "-entergpximport" to take what is sent or
    /// "-entergpxexport" to give what is received; nothing when it names none. Raises MSTORException_t when it
    /// cannot be started.
    void BeginTransfer(const VelmorDeviceFileIntf_t& description, Direction_t direction) override;
    /// Starts the program with "-exitgpx"; any failure is passed over.
    void EndTransfer() override;
    std::wstring GetFullPath(const std::wstring& devicePath) const override { return devicePath; }
    std::wstring GetRelativePath(const std::wstring& fullPath) const override { return fullPath; }

    const std::wstring& GetProgram() const { return program_; }

private:
    std::wstring program_;
};

} // namespace zdx
