#include "tdb/ProductSelection.h"

#include "glo/NoCase.h"
#include "glo/win/Locale.h"
#include "glo/win/ResourceModule.h"
#include "tdb/ProductDir.h"

namespace tdb {

namespace {

constexpr std::size_t AbbreviationLength = 3;

} // namespace

const Product_t& ProductSelection_t::GetProduct() const
{
    if (!selected_)
        throw NoProductSelected_t{};
    return *selected_;
}

void ProductSelection_t::SelectProduct(std::uint32_t productId)
{
    if (selected_ && selected_->GetProductId() == productId)
        return;
    // While the products are being found, the null product stands on its own rather than wait for the directory.
    const Product_t& null = GetNullProduct();
    selected_ = productId == null.GetProductId() && IsProductScanPending()
                    ? &null
                    : &ProductDir_t::Instance().GetProduct(productId);
    for (ProductSelectionListener_t* listener : listeners_)
        listener->OnProductSelectionChanged();
}

std::wstring GetLanguageAbbreviation()
{
    std::wstring abbreviation =
        win::GetLocaleInfo(win::GetResourceLanguageId(), win::LocaleItem_t::LanguageAbbreviation);
    if (abbreviation.size() != AbbreviationLength)
        return {};
    // Spanish of the modern sort is named as the traditional one is.
    if (glo::NoCaseEqual(abbreviation, L"ESN"))
        return L"ESP";
    return abbreviation;
}

} // namespace tdb
