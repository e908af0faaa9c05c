#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "glo/NonCopyable.h"

#include <QLabel>
#include <QListWidget>

#include <cstdint>
#include <vector>

namespace tdb {

/// Lists the products whose maps should be updated, with the address where updates are sold. However it is
/// closed, it stores now as the time that each listed product was last asked about.
class ProductUpdateDialog_t : public afx::NoRegDialog_t, glo::NonCopyable_t {
public:
    explicit ProductUpdateDialog_t(std::vector<std::uint32_t> productIds, QWidget* owner = nullptr);

    /// Stores the time of the question for every listed product, in order.
    void RecordQueries();

protected:
    /// Throws `ProductDir_t::ProductNotFound_t` for a product that the directory no longer holds.
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::vector<std::uint32_t> productIds_;
    afx::HyperLink_t link_{"link"};
    afx::Ctrl_t<QLabel> icon_{"icon"};
    afx::Ctrl_t<QLabel> text_{"text"};
    afx::Ctrl_t<QListWidget> products_{"products"};
};

/// At start-up, once the main window is shown: when any product is due, shows the notice over `owner`.
void ShowMapUpdateNotice(QWidget* owner);

} // namespace tdb
