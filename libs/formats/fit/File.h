#pragma once

#include "fit/Identifier.h"
#include "fit/MessageParser.h"
#include "fit1/Directory.h"
#include "glo/Bytes.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

/// For a written file whose place on the device prescribes no extension.
constexpr std::wstring_view GetFileExtension()
{
    return L".Fit";
}

/// The local time as file names hold it: "20100315-143005".
std::wstring FormatFileTime(glo::Time_t time);

/// One FIT file: its content, the entry that describes it in a device's directory, and where it lives.
/// For `keepDeviceIdentity`, see MakeDirectoryEntry.
class File_t {
public:
    /// An empty object, for SetData to fill.
    explicit File_t(bool keepDeviceIdentity = true);
    /// A file to be written. Without meta data, it is described as a FIT file and nothing more.
    File_t(std::vector<Message_t> messages, bool keepDeviceIdentity,
           glo::Optional_t<fit1::FITDeviceMetaData_t> metaData = {});

    /// Reads the rest of the stream and makes a new entry, without file name or time. A damaged file throws nothing
    /// (see HasErrors); a stream that fails throws BadStream_t and leaves the object without data.
    void SetData(bin::istream& stream);
    void Write(bin::ostream& stream) const;
    /// Drops content, entry and path. The time offset stays.
    void Clear();

    bool HasData() const { return !parser_.GetData().empty(); }
    bool HasErrors() const { return parser_.HasErrors(); }
    /// There must be data.
    const glo::Bytes_t& GetData() const;
    /// Without data, a parser without messages.
    const MessageParser_t& GetParser() const { return parser_; }
    /// 0 without data.
    std::uint16_t GetProfileVersion() const { return parser_.GetProfileVersion(); }

    const glo::Optional_t<std::wstring>& GetPath() const { return path_; }
    void SetPath(std::wstring path);

    /// See ToTime.
    glo::Optional_t<std::uint32_t> GetTimeOffset() const { return timeOffset_; }
    void SetTimeOffset(std::uint32_t seconds) { timeOffset_ = seconds; }

    /// The object must have been filled.
    const fit1::FITDeviceDirectoryEntry_t& GetDirectoryEntry() const { return *entry_; }

    /// What the file system says about the file. These three throw BadStream_t before the object is filled.
    void SetFileTime(glo::Time_t time);
    void SetFileName(std::wstring name);
    glo::Optional_t<std::wstring> GetFileName() const;

    /// What the entry's meta data says; where it is silent, 0, 0 and now.
    std::uint8_t GetFileDataType() const;
    Identifier_t GetIdentifier() const;
    glo::Time_t GetLastModifiedTime() const;

    /// The name to show, and to write the file under; without extension.
    std::wstring GetDisplayName() const;

private:
    void RequireEntry(std::source_location where = std::source_location::current()) const;
    const fit1::FITDeviceMetaData_t& GetMetaData() const;

    MessageParser_t parser_;
    glo::Optional_t<fit1::FITDeviceDirectoryEntry_t> entry_;
    glo::Optional_t<std::wstring> path_;
    glo::Optional_t<std::uint32_t> timeOffset_;
    bool keepDeviceIdentity_;
};

} // namespace fit
