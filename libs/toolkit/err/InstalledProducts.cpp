#include "err/InstalledProducts.h"

#include "glo/Char.h"
#include "glo/NumberText.h"
#include "glo/win/Error.h"

#include <algorithm>

namespace err {
namespace {

std::wstring NameOf(InstalledProduct_t::Kind_t kind)
{
    switch (kind) {
    case InstalledProduct_t::Kind_t::Legacy:
        return L"Legacy";
    case InstalledProduct_t::Kind_t::Bundle:
        return L"Bundle";
    case InstalledProduct_t::Kind_t::Card:
        return L"Card";
    default:
        return L"Unknown";
    }
}

std::wstring YesOrNo(bool yes)
{
    return yes ? L"Yes" : L"No";
}

bool NamesTheMaker(const std::wstring& copyright)
{
    return glo::ToUpper(copyright, glo::DefaultLanguageId).find(L"VELMOR") != std::wstring::npos;
}

std::wstring DescribeProduct(const InstalledProduct_t& product)
{
    std::wstring text = L"Map Name: " + product.name;
    if (std::ranges::any_of(product.copyrights, NamesTheMaker))
        text += L" (Velmor Product)";
    text += L"\nMap Id: " + glo::ToWString(product.id);
    // The major and the minor number, each as a plain number: 105 is 1.5, 250 is 2.50.
    text += L"\nMap Version: " + glo::ToWString(product.version / 100) + L"." + glo::ToWString(product.version % 100);
    text += L"\nMap Type: " + NameOf(product.kind);
    text += L"\nCustom Drawn Map: " + YesOrNo(product.hasCustomDrawTypes);
    text += L"\nDigital Elevation Model: " + YesOrNo(product.hasElevation);
    return text + L"\n\n";
}

} // namespace

glo::Hook_t<std::vector<InstalledProduct_t>()>& ProductSource()
{
    static glo::Hook_t<std::vector<InstalledProduct_t>()> hook;
    return hook;
}

std::wstring DescribeInstalledProducts()
{
    std::wstring text;
    try {
        const auto source = ProductSource().Get();
        for (const InstalledProduct_t& product : source ? source() : std::vector<InstalledProduct_t>{}) {
            if (product.id != 0)
                text += DescribeProduct(product);
        }
    } catch (const win::FileNotFound_t&) {
        return L"None specified by application";
    }
    // A list that holds only the product that stands for "no map", or that no program with maps set up, says so in
    // words, as a directory without products does, rather than leaving the heading with nothing under it.
    return text.empty() ? L"None" : text;
}

} // namespace err
