#include "shell/MapProducts.h"

#include "err/InstalledProducts.h"
#include "glo/Exception.h"
#include "map/MapContent.h"
#include "mpl/source/ProductMapSource.h"
#include "tdb/ProductDir.h"
#include "win/DebugServer.h"
#include "win/Error.h"

namespace ko {

namespace {

err::InstalledProduct_t::Kind_t KindOf(const tdb::Product_t& product)
{
    if (product.IsCardProduct())
        return err::InstalledProduct_t::Kind_t::Card;
    switch (static_cast<tdb::Origin_t>(product.GetOrigin())) {
    case tdb::Origin_t::Registry:
        return err::InstalledProduct_t::Kind_t::Legacy;
    case tdb::Origin_t::InformationFile:
        return err::InstalledProduct_t::Kind_t::Bundle;
    }
    return err::InstalledProduct_t::Kind_t::Unknown;
}

/// What the report says of the products; the directory is not built for it.
std::vector<err::InstalledProduct_t> DescribeProducts()
{
    const tdb::ProductDir_t* directory = tdb::ProductDir_t::Find();
    if (!directory)
        throw win::FileNotFound_t{L"map products"};
    std::vector<err::InstalledProduct_t> described;
    for (const auto& [id, product] : directory->GetProducts()) {
        err::InstalledProduct_t entry;
        entry.name = product.GetName();
        entry.id = id;
        entry.version = product.GetProductVersion();
        entry.kind = KindOf(product);
        for (const tdb::CopyrightEntry_t& copyright : product.GetCopyright().GetEntries())
            entry.copyrights.push_back(copyright.text);
        entry.hasCustomDrawTypes = directory->HasFamilyOf(id) && directory->GetFamily(product.GetFamilyId()).typ;
        entry.hasElevation = product.HasElevationData();
        described.push_back(std::move(entry));
    }
    return described;
}

} // namespace

void OpenMapProducts()
{
    err::ProductSource().Set(DescribeProducts);
    map::SetMapSource(std::make_shared<mpl::ProductMapSource_t>());
    tdb::SetNullProductAllowed(true);
    try {
        tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
        if (directory.GetProducts().size() > 1)
            directory.RemoveProduct(tdb::GetNullProduct().GetProductId());
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t& error) {
        // The map shows nothing until the products can be read; everything else works.
        win::DebugServer_t::Instance() << "Map products unavailable: " << error.GetMessage() << "\n";
    }
}

} // namespace ko
