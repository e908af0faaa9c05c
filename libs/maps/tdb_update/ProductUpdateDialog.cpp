/*
 * Finds the products due for an update notice, lists them in a modal dialog and stamps them as
 * asked about when it closes. The ids pass from the search into the dialog, which turns them into
 * names only as it opens. The OK and Cancel handlers both stamp those ids before handing over to
 * the base class, and the stamps hold the next search off.
 */
#include "tdb_update/ProductUpdateDialog.h"

#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"
#include "tdb_update/ProductUpdate.h"
#include "tdb_update/Strings.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>

namespace tdb {

namespace {

constexpr int IconSize = 32;
constexpr int TextColumns = 44;
constexpr int ListLines = 4;

} // namespace

ProductUpdateDialog_t::ProductUpdateDialog_t(std::vector<std::uint32_t> productIds, QWidget* owner)
    : afx::NoRegDialog_t(strings::MapUpdateNotice, owner), productIds_(std::move(productIds))
{
    icon_.setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(IconSize));
    icon_.setAlignment(Qt::AlignTop);
    afx::SetText(text_, strings::MapDataOld);
    text_.setWordWrap(true);
    text_.setMinimumWidth(text_.fontMetrics().averageCharWidth() * TextColumns);
    products_.setSelectionMode(QAbstractItemView::NoSelection);
    // A longer list scrolls: with a font 16 pixels high the box grows to 16 * 5 = 80 pixels at
    // most.
    products_.setMaximumHeight(products_.fontMetrics().height() * (ListLines + 1));

    auto& buttons = Buttons(QDialogButtonBox::Ok);
    // Only the caption changes: the button is still the dialog's OK button, so a click ends in
    // `OnOK`.
    afx::SetText(GetButton(QDialogButtonBox::Ok), strings::RemindMeLater);
    SetForm(afx::Row(
        {afx::Align(icon_, Qt::AlignTop), afx::Column({text_, link_, products_}), afx::Align(buttons, Qt::AlignTop)}));
    buttons.setOrientation(Qt::Vertical);
}

void ProductUpdateDialog_t::OnInitDialog()
{
    link_.SetLink(std::wstring(MapUpdatePage), std::wstring(MapUpdatePage));
    // Emptied first, so that a second run of the same dialog does not list the names twice.
    products_.clear();
    const auto& directory = ProductDir_t::Instance();
    for (const auto id : productIds_)
        products_.addItem(afx::Text_t{directory.GetProduct(id).GetName()});
    // The notice opens on "Remind Me Later", its default button, so that Enter answers it rather than following
    // the link that comes before it.
    GetButton(QDialogButtonBox::Ok).setFocus();
}

void ProductUpdateDialog_t::RecordQueries()
{
    auto& settings = ProductSettings_t::Instance();
    for (const auto id : productIds_)
        settings.SetUpdateQueryTime(id);
}

void ProductUpdateDialog_t::OnOK()
{
    RecordQueries();
    NoRegDialog_t::OnOK();
}

void ProductUpdateDialog_t::OnCancel()
{
    RecordQueries();
    NoRegDialog_t::OnCancel();
}

void ShowMapUpdateNotice(QWidget* owner)
{
    // Without a directory there is nothing to search, and start-up goes on with no notice.
    auto* directory = ProductDir_t::Find();
    if (!directory)
        return;
    std::vector<std::uint32_t> due;
    FindProductsDueForUpdate(*directory, due);
    if (due.empty())
        return;
    ProductUpdateDialog_t dialog(std::move(due), owner);
    dialog.DoModal();
}

} // namespace tdb
