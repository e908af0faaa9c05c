#include "shell/MapProducts.h"

#include "afx/core/Guard.h"
#include "err/InstalledProducts.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "map/MapContent.h"
#include "mpl_source/ProductMapSource.h"
#include "tdb/ProductDir.h"

#include <QCoreApplication>

#include <exception>
#include <thread>
#include <utility>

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

void Prepare()
{
    err::ProductSource().Set(DescribeProducts);
    map::SetMapSource(std::make_shared<mpl::ProductMapSource_t>());
    tdb::SetNullProductAllowed(true);
}

void LogUnavailable(const std::wstring& why)
{
    // The map shows nothing until the products can be read; everything else works.
    win::DebugServer_t::Instance() << "Map products unavailable: " << why << "\n";
}

/// Builds the directory when it is not built yet, unless building it failed already on the scan's thread: that
/// failure is told as one here would be. With other products the null product goes.
void KeepInstalledProducts(const std::exception_ptr& failure = {})
{
    try {
        if (failure)
            std::rethrow_exception(failure);
        tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
        if (directory.GetProducts().size() > 1)
            directory.RemoveProduct(tdb::GetNullProduct().GetProductId());
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t& error) {
        LogUnavailable(error.GetMessage());
    }
}

std::thread& ScanThread()
{
    static std::thread thread;
    return thread;
}

} // namespace

void OpenMapProducts()
{
    Prepare();
    KeepInstalledProducts();
}

void OpenMapProductsInBackground(std::function<void()> ended)
{
    Prepare();
    WaitForMapProducts();
    tdb::BeginProductScan();
    ScanThread() = std::thread{[ended = std::move(ended)] {
        std::exception_ptr failure;
        try {
            if (const auto before = BeforeProductScan().Get())
                before();
            tdb::ProductDir_t::Instance();
        } catch (...) {
            failure = std::current_exception();
        }
        // Products leave the directory on the user-interface thread alone, and only then is it found there.
        afx::Post(*QCoreApplication::instance(), [ended, failure] {
            KeepInstalledProducts(failure);
            tdb::EndProductScan();
            if (ended)
                ended();
        });
    }};
}

void WaitForMapProducts()
{
    if (ScanThread().joinable())
        ScanThread().join();
}

glo::Hook_t<void()>& BeforeProductScan()
{
    static glo::Hook_t<void()> hook;
    return hook;
}

} // namespace ko
