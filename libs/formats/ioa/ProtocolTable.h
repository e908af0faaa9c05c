#pragma once

#include "ioa/Protocols.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>
#include <variant>

namespace ioa {

class ProductData_t;

/// Protocol lists by product id and, within a product, by the lowest software version they hold from.
using ProtocolTable_t = std::map<std::uint16_t, std::map<std::int32_t, Protocols_t, std::greater<>>>;

/// Each row is "product version tag tag ...", separated by blanks; the default's tags end every row's list.
ProtocolTable_t ParseProtocolTable(std::span<const std::string_view> rows, std::string_view defaultTags);

/// The protocols of units that send no protocol array.
const ProtocolTable_t& GetBuiltInProtocolTable();
/// The protocols that some units leave out of the array they send.
const ProtocolTable_t& GetAddedProtocolTable();

enum class LookupFailure_t { UnknownProduct, NoRowForVersion };

/// The row that a lookup found: its product, its version bound and its list.
struct ProtocolTableLookup {
    std::uint16_t productId = 0;
    std::int32_t versionBound = 0;
    Protocols_t protocols;
};

/// The row with the greatest version bound at or below the version.
std::variant<ProtocolTableLookup, LookupFailure_t> LookUp(const ProtocolTable_t& table, std::uint16_t productId,
                                                          std::int16_t version);

/// For a unit that sent no array: the list of its row of the built-in table, or an empty list.
void SetTableProtocols(const ProductData_t& product, Protocols_t& protocols);

/// For a unit that sent an array: appends what the added-protocol table gives and the list lacks, then A001.
void AddTableProtocols(const ProductData_t& product, Protocols_t& protocols);

} // namespace ioa
