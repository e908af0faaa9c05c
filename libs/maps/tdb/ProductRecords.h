#pragma once

#include "glo/bin/istream.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The small records of a product description file: copyright texts, the signature and the names of regions.
// Each `Read` takes one record from a description file whose code page the product header has set; texts are
// decoded with it. A malformed record throws `glo::Exception_t`.

namespace tdb {

/// One copyright text of a product, with the flags that the product pages show.
struct CopyrightEntry_t {
    bool makerNotice = false; ///< A notice of our own company rather than of a data supplier.
    bool flag1 = true;
    bool flag2 = false;
    bool flag3 = false;
    bool flag4 = false;
    bool flag5 = true;
    std::wstring text;
    float number = 0;

    /// An entry of the old form: only the text is stored.
    static CopyrightEntry_t FromText(std::wstring text);
    /// An entry of the flagged form.
    static CopyrightEntry_t FromFlags(std::uint32_t flags, std::wstring text);
};

/// Orders the entries by the UTF-16 code units of their texts, as the copyright lists of products are sorted.
struct CopyrightOrder_t {
    bool operator()(const CopyrightEntry_t& a, const CopyrightEntry_t& b) const;
};

/// The copyright texts of a product; texts are unique.
class Copyright_t {
public:
    using Entries_t = std::set<CopyrightEntry_t, CopyrightOrder_t>;

    /// Replaces the texts by those of the next record, which must be of type 'C' or 'D'.
    void Read(bin::istream& stream);

    /// A text that is already there is left as it is.
    void Add(std::wstring text);

    const Entries_t& GetEntries() const { return entries_; }
    bool IsEmpty() const { return entries_.empty(); }

private:
    Entries_t entries_;
};

/// The signature bytes of a product. Kept, never checked.
class Signature_t {
public:
    /// Reads the next record, of type 'T'. Does nothing on a stream that has already failed.
    void Read(bin::istream& stream);

    const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

/// The names of a product's regions by a one-byte key; the first name of a key is kept.
class RegionNames_t {
public:
    /// Reads the next record, of type 'R'. Does nothing on a stream that has already failed.
    void Read(bin::istream& stream);

    const std::map<std::uint8_t, std::wstring>& GetNames() const { return names_; }

private:
    std::map<std::uint8_t, std::wstring> names_;
};

/// The names of sub-regions by a pair of keys; the first name of a pair is kept.
class SubRegionNames_t {
public:
    using Key_t = std::pair<std::uint8_t, std::uint8_t>;

    /// Reads the next record, of type 'S'. Does nothing on a stream that has already failed.
    void Read(bin::istream& stream);

    const std::map<Key_t, std::wstring>& GetNames() const { return names_; }

private:
    std::map<Key_t, std::wstring> names_;
};

} // namespace tdb
