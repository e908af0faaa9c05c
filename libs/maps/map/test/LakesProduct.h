#pragma once

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "tdb/ProductDir.h"
#include "tdb/testing/DescriptionFile.h"

#include <cstdint>
#include <filesystem>

namespace map::testing {

/// The product that `InstallLakesProduct` installs.
inline constexpr std::uint32_t LakesProduct = 0x00040001;

/// Installs a product of one description file in the user's map folder and builds the product directory with it and
/// the null product. The directory is built once a process.
inline tdb::ProductDir_t& InstallLakesProduct()
{
    namespace fs = std::filesystem;
    const fs::path bundle = fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))} / "Lakes.zmap";
    support::WriteFile(bundle / "M" / "1.tdb", tdb::test::Header(LakesProduct, "Lakes"));
    support::WriteFile(bundle / "info_v2.xml",
                       "<MapProduct xmlns=\"http://velmor.example/xmlschemas/MapProduct/v2\"><Name>Lakes</Name>"
                       "<DataFormat>NT</DataFormat><ID>4</ID><SubProduct><Name>P</Name><ID>1</ID>"
                       "<BaseMap>Base</BaseMap><Directory>M</Directory><Files><File id=\"TDB\">1.tdb</File></Files>"
                       "</SubProduct></MapProduct>");
    tdb::SetNullProductAllowed(true);
    return tdb::ProductDir_t::Instance();
}

} // namespace map::testing
