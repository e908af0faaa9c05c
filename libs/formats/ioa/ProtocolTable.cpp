#include "ioa/ProtocolTable.h"

#include "ioa/ProductData.h"

#include <array>
#include <cctype>
#include <charconv>

namespace ioa {

namespace {

constexpr std::array<std::string_view, 55> BuiltInRows{
    "7 0 L001 A010 A100 D100 A200 D200 D100 A500 D500",
    "13 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
    "14 0 L001 A010 A100 D100 A200 D200 D100 A400 D400 A500 D500",
    "15 0 L001 A010 A100 D151 A200 D200 D151 A400 D151 A500 D500",
    "18 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
    "20 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
    "22 0 L001 A010 A100 D152 A200 D200 D152 A300 D300 A400 D152 A500 D500 A903",
    "23 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
    "24 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
    "25 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
    "29 0 L001 A010 A100 D101 A200 D201 D101 A300 D300 A400 D101 A500 D500",
    "29 400 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D500",
    "31 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "33 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
    "34 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
    "35 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
    "36 0 L001 A010 A100 D152 A200 D200 D152 A300 D300 A400 D152 A500 D500 A903",
    "36 300 L001 A010 A100 D152 A200 D200 D152 A300 D300 A500 D500 A903",
    "39 0 L001 A010 A100 D151 A200 D201 D151 A300 D300 A500 D500 A903",
    "41 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "42 0 L001 A010 A100 D100 A200 D200 D100 A300 D300 A400 D400 A500 D500",
    "44 0 L001 A010 A100 D101 A200 D201 D101 A300 D300 A400 D101 A500 D500",
    "45 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D500 A903",
    "47 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "48 0 L001 A010 A100 D154 A200 D201 D154 A300 D300 A500 D501 A903",
    "49 0 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D501",
    "50 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501",
    "52 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D550",
    "53 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501 A903",
    "55 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "56 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "59 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "61 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "62 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "64 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D551",
    "71 0 L001 A010 A100 D155 A200 D201 D155 A300 D300 A500 D501 A903",
    "72 0 L001 A010 A100 D104 A200 D201 D104 A300 D300 A500 D501",
    "73 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
    "74 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A500 D500",
    "76 0 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D501",
    "77 0 L001 A010 A100 D100 A200 D201 D100 A300 D300 A400 D400 A500 D501",
    "77 301 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "77 350 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
    "77 361 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "87 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "88 0 L001 A010 A100 D102 A200 D201 D102 A300 D300 A400 D102 A500 D501",
    "95 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "96 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "97 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
    "98 0 L002 A011 A100 D150 A200 D201 D150 A400 D450 A500 D551",
    "100 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "103 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A500 D501",
    "105 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "106 0 L001 A010 A100 D103 A200 D201 D103 A300 D300 A400 D403 A500 D501",
    "112 0 L001 A010 A100 D152 A200 D201 D152 A300 D300 A500 D501 A903",
};

constexpr std::string_view BuiltInDefault = "P000 A000 A600 D600 A700 D700";

constexpr std::array<std::string_view, 19> AddedRows{
    "22 0 A903",    "36 0 A903", "39 0 A903",   "45 0 A903",    "48 0 A903",  "53 0 A903",    "67 202 A900",
    "67 205",       "71 0 A903", "78 200 A900", "78 206",       "112 0 A903", "118 202 A900", "118 204",
    "119 200 A900", "119 203",   "128 0 A903",  "129 200 A900", "129 202",
};

constexpr Protocol_t A001{'A', 1};

class Reader_t {
public:
    explicit Reader_t(std::string_view text) : text_(text) {}

    bool ReadNumber(auto& number)
    {
        SkipBlanks();
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), number);
        if (error != std::errc{})
            return false;
        text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
        return true;
    }

    void ReadTags(Protocols_t& list)
    {
        for (;;) {
            SkipBlanks();
            if (text_.empty())
                return;
            Protocol_t entry;
            entry.tag = text_.front();
            text_.remove_prefix(1);
            std::uint32_t number = 0;
            if (!ReadNumber(number))
                return;
            entry.number = static_cast<std::uint16_t>(number);
            list.Append(entry);
        }
    }

private:
    void SkipBlanks()
    {
        while (!text_.empty() && std::isspace(static_cast<unsigned char>(text_.front())))
            text_.remove_prefix(1);
    }

    std::string_view text_;
};

} // namespace

ProtocolTable_t ParseProtocolTable(std::span<const std::string_view> rows, std::string_view defaultTags)
{
    ProtocolTable_t table;
    for (const auto row : rows) {
        Reader_t reader{row};
        std::uint32_t productId = 0;
        std::int32_t version = 0;
        // A row whose two numbers cannot be read names no product and no version to look up: it stores nothing,
        // rather than a list under a product and version that the row never gave.
        if (!reader.ReadNumber(productId) || !reader.ReadNumber(version))
            continue;
        Protocols_t list;
        reader.ReadTags(list);
        Reader_t{defaultTags}.ReadTags(list);
        table[static_cast<std::uint16_t>(productId)][version] = list;
    }
    return table;
}

const ProtocolTable_t& GetBuiltInProtocolTable()
{
    static const ProtocolTable_t table = ParseProtocolTable(BuiltInRows, BuiltInDefault);
    return table;
}

const ProtocolTable_t& GetAddedProtocolTable()
{
    static const ProtocolTable_t table = ParseProtocolTable(AddedRows, {});
    return table;
}

std::variant<ProtocolTableLookup, LookupFailure_t> LookUp(const ProtocolTable_t& table, std::uint16_t productId,
                                                          std::int16_t version)
{
    const auto product = table.find(productId);
    if (product == table.end())
        return LookupFailure_t::UnknownProduct;
    // Ordered downwards: the first bound at or below the version.
    const auto row = product->second.lower_bound(std::int32_t{version});
    if (row == product->second.end())
        return LookupFailure_t::NoRowForVersion;
    return ProtocolTableLookup{productId, row->first, row->second};
}

void SetTableProtocols(const ProductData_t& product, Protocols_t& protocols)
{
    if (auto found = LookUp(GetBuiltInProtocolTable(), product.productId, product.softwareVersion);
        std::holds_alternative<ProtocolTableLookup>(found))
        protocols = std::get<ProtocolTableLookup>(std::move(found)).protocols;
}

void AddTableProtocols(const ProductData_t& product, Protocols_t& protocols)
{
    if (const auto found = LookUp(GetAddedProtocolTable(), product.productId, product.softwareVersion);
        std::holds_alternative<ProtocolTableLookup>(found)) {
        for (const auto& entry : std::get<ProtocolTableLookup>(found).protocols.GetEntries()) {
            if (!protocols.Contains(entry))
                protocols.Append(entry);
        }
    }
    if (!protocols.Contains(A001))
        protocols.Append(A001);
}

} // namespace ioa
