#pragma once

#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

#include <cstdint>
#include <memory>
#include <vector>

// The chart metadata of marine products, as a memory card's product cache holds it. Two layouts exist; a
// product owns at most one object of either, and copies of the product clone it.

namespace tdb {

struct SondrelCodeEntry_t {
    std::uint16_t code = 0;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    friend bool operator==(const SondrelCodeEntry_t&, const SondrelCodeEntry_t&) = default;
};

struct SondrelNumberEntry_t {
    std::uint8_t key = 0;
    std::uint32_t value = 0;
    friend bool operator==(const SondrelNumberEntry_t&, const SondrelNumberEntry_t&) = default;
};

class SondrelMetaDataIntf_t {
public:
    /// The features that `HasFeature` can ask about, by their bit in the flags.
    static constexpr int FeatureCount = 9;

    virtual ~SondrelMetaDataIntf_t() = default;

    virtual void Clear() = 0;
    virtual std::unique_ptr<SondrelMetaDataIntf_t> Clone() const = 0;
    virtual bool IsNewFormat() const = 0;
    virtual bool IsOldFormat() const = 0;

    /// Does nothing on a stream that has failed. Reads on when the stream fails inside the layout: the caller
    /// tests the stream afterwards and drops the object.
    virtual void Read(bin::istream& stream) = 0;
    virtual void Write(bin::ostream& stream) const = 0;

    /// Feature 0 to 8 stands for flag bit 0, 1, 2, 3, 4, 5, 9, 10 and 11.
    virtual bool HasFeature(int feature) const = 0;

    // The new layout only; the old one fails an assertion.
    virtual std::uint8_t GetValue1() const = 0;
    virtual std::uint8_t GetValue2() const = 0;
    virtual const std::vector<SondrelCodeEntry_t>& GetCodeEntries() const = 0;
    virtual const std::vector<SondrelNumberEntry_t>& GetNumberEntries() const = 0;
};

class SondrelMetaDataBase_t : public SondrelMetaDataIntf_t {
public:
    void Clear() override { flags_ = 0; }
    bool IsNewFormat() const override { return false; }
    bool IsOldFormat() const override { return false; }
    bool HasFeature(int feature) const override;
    std::uint8_t GetValue1() const override;
    std::uint8_t GetValue2() const override;
    const std::vector<SondrelCodeEntry_t>& GetCodeEntries() const override;
    const std::vector<SondrelNumberEntry_t>& GetNumberEntries() const override;

    std::uint32_t GetFlags() const { return flags_; }

protected:
    std::uint32_t flags_ = 0;
};

/// Ten bytes: three 16-bit values, then the flags. It has no features 6 to 8.
class OldSondrelMetaData_t : public SondrelMetaDataBase_t {
public:
    void Clear() override;
    std::unique_ptr<SondrelMetaDataIntf_t> Clone() const override;
    bool IsOldFormat() const override { return true; }
    void Read(bin::istream& stream) override;
    void Write(bin::ostream& stream) const override;
    bool HasFeature(int feature) const override;

    std::uint16_t old1 = 0;
    std::uint16_t old2 = 0;
    std::uint16_t old3 = 0;
};

/// The flags, two values, the code entries (one per code, in ascending order) and the number entries.
class SondrelMetaData_t : public SondrelMetaDataBase_t {
public:
    void Clear() override;
    std::unique_ptr<SondrelMetaDataIntf_t> Clone() const override;
    bool IsNewFormat() const override { return true; }
    void Read(bin::istream& stream) override;
    void Write(bin::ostream& stream) const override;
    std::uint8_t GetValue1() const override { return value1_; }
    std::uint8_t GetValue2() const override { return value2_; }
    const std::vector<SondrelCodeEntry_t>& GetCodeEntries() const override { return codeEntries_; }
    const std::vector<SondrelNumberEntry_t>& GetNumberEntries() const override { return numberEntries_; }

private:
    std::uint8_t value1_ = 0;
    std::uint8_t value2_ = 0;
    std::vector<SondrelCodeEntry_t> codeEntries_;
    std::vector<SondrelNumberEntry_t> numberEntries_;
};

} // namespace tdb
