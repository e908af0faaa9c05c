#pragma once

#include "glo/Encoding.h"
#include "glo/bin/memstream.h"
#include "glo/bin/record.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"
#include "zgb/Database.h"
#include "zgb/ReadContext.h"

#include <functional>
#include <string>

namespace zgb::testing {

/// Writes the bytes of a store file by hand, record by record, as the handhelds' programs lay them out.
class StoreBytes_t {
public:
    explicit StoreBytes_t(std::uint16_t storeVersion, std::uint16_t modelVersion = 102) : version_(storeVersion)
    {
        doc::FileHeader_t header = GetStoreFileHeader();
        header.dataVersion = storeVersion;
        header.headerVersion = modelVersion;
        doc::WriteFileHeader(out_, header);
    }

    std::uint16_t GetVersion() const { return version_; }

    /// A record of this type whose payload `fill` writes.
    StoreBytes_t& Record(char type, const std::function<void(bin::ostream&)>& fill)
    {
        bin::record_t record{type};
        fill(record);
        bin::WriteRecord(out_, record);
        return *this;
    }
    /// Bytes that follow the header as they are, as in the side files of the store.
    StoreBytes_t& Raw(const std::function<void(bin::ostream&)>& fill)
    {
        fill(out_);
        return *this;
    }
    StoreBytes_t& End(const char* marker = "EndOfFile")
    {
        return Record('X', [&](bin::ostream& out) { out << std::string_view{marker}; });
    }

    /// A key-name text in the code page of the store version.
    void KeyName(bin::ostream& out, const std::wstring& text) const
    {
        out.SetCodePage(version_ < FirstUtf8KeyNameVersion ? glo::DefaultCodePage : glo::Utf8CodePage);
        out << std::wstring_view{text};
    }
    static void Utf8(bin::ostream& out, const std::wstring& text)
    {
        out.SetCodePage(glo::Utf8CodePage);
        out << std::wstring_view{text};
    }

    const glo::Bytes_t& GetBytes() const { return out_.GetBytes(); }

private:
    std::uint16_t version_;
    bin::stringstream out_;
};

/// Reads the bytes into the store as a handheld's receive does, without a side folder.
inline void ReadStore(Database_t& database, const glo::Bytes_t& bytes, std::wstring sideFolder = {})
{
    bin::imemstream stream{bytes};
    doc::FileHeader_t header;
    doc::ReadFileHeader(stream, header);
    ReadContext_t context{stream, header, std::move(sideFolder)};
    database.Read(context);
}

} // namespace zgb::testing
