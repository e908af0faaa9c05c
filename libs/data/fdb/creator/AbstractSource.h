#pragma once

#include "fdb/Forward.h"
#include "glo/AutoPtr.h"
#include "ko2/Forward.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fdb {

/// The version of a program or of a device's software.
struct Version_t {
    std::uint16_t versionMajor = 0;
    std::uint16_t versionMinor = 0;
    std::uint16_t buildMajor = 0;
    std::uint16_t buildMinor = 0;

    /// From the form in which devices give it: 260 is 2.60.
    static Version_t FromHundredths(std::uint16_t version);

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    bool operator==(const Version_t&) const = default;
};

/// The device or the program that made something.
class AbstractSource_t {
public:
    static constexpr std::uint16_t UnknownManufacturer = 0;

    virtual ~AbstractSource_t() = default;

    const std::wstring& GetName() const { return name_; }
    /// As FIT files number them.
    std::uint16_t GetManufacturerId() const { return manufacturerId_; }
    const Version_t& GetVersion() const { return version_; }

    virtual bool IsDevice() const = 0;
    /// Throws glo::OutOfRange_t for a value that the schema does not allow.
    virtual ko2::AbstractSourcePtr_t ToKwx() const = 0;
    virtual void Read(doc::VersionedIstream_t& document) = 0;
    virtual void Write(doc::VersionedOstream_t& document) const = 0;
    virtual bool Equals(const AbstractSource_t& other) const = 0;
    virtual glo::AutoPtr_t<AbstractSource_t> Clone() const = 0;

protected:
    AbstractSource_t() = default;
    AbstractSource_t(std::wstring name, Version_t version, std::uint16_t manufacturerId)
        : name_(std::move(name)), version_(version), manufacturerId_(manufacturerId)
    {
    }
    AbstractSource_t(const AbstractSource_t&) = default;
    AbstractSource_t& operator=(const AbstractSource_t&) = default;

    /// The fields with which the record of every source ends. Those that the document lacks stay as they are.
    void ReadCommonFields(doc::VersionedIstream_t& document);
    void WriteCommonFields(doc::VersionedOstream_t& document) const;

private:
    std::wstring name_;
    Version_t version_;
    std::uint16_t manufacturerId_ = UnknownManufacturer;
};

} // namespace fdb
