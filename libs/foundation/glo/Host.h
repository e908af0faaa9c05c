#pragma once

#include <string_view>

/// For building other constants out of literals: `GLO_SCHEMA_ROOT "KorrimoDatabase/v2"`.
#define GLO_MAKER_HOST "velmor.example"
#define GLO_SCHEMA_ROOT "http://" GLO_MAKER_HOST "/xmlschemas/"

namespace glo {

/// The host of all the maker's web services.
inline constexpr std::string_view MakerHost = GLO_MAKER_HOST;
inline constexpr std::wstring_view WideMakerHost = L"" GLO_MAKER_HOST;

/// How the maker's XML namespaces and schema locations begin.
inline constexpr std::string_view SchemaRoot = GLO_SCHEMA_ROOT;
inline constexpr std::wstring_view WideSchemaRoot = L"" GLO_SCHEMA_ROOT;

} // namespace glo
