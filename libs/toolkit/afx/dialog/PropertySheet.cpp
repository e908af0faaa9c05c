#include "afx/dialog/PropertySheet.h"

#include "glo/Assert.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace afx {

PropertyPage_t::PropertyPage_t(const char* name, const Text_t& caption) : EmbeddedDialog_t(name)
{
    setWindowTitle(caption);
}

void PropertyPage_t::SetForm(const Item_t& form, Margins_t margins)
{
    EmbeddedDialog_t::SetForm(form, margins);
}

void PropertyPage_t::keyPressEvent(QKeyEvent* event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (enter && button && !qobject_cast<QRadioButton*>(button))
        button->click();
    else
        EmbeddedDialog_t::keyPressEvent(event);
}

ModelessPropertySheet_t::ModelessPropertySheet_t(const char* name)
{
    setObjectName(name);
    Connect(*this, &QTabWidget::currentChanged, *this, [this] { OnTabChanged(); });
}

ModelessPropertySheet_t::~ModelessPropertySheet_t()
{
    disconnect(this, &QTabWidget::currentChanged, this, nullptr);
    while (count() > 0)
        widget(0)->setParent(nullptr);
}

void ModelessPropertySheet_t::AddPage(PropertyPage_t& page)
{
    addTab(&page, page.windowTitle());
}

void ModelessPropertySheet_t::Create(int startPage)
{
    active_ = nullptr;
    for (int index = count() - 1; index >= 0; --index)
        GetPage(index).Create();
    // A negative index names no page either: it starts on the first, as an index past the last does.
    setCurrentIndex(startPage >= 0 && startPage < count() ? startPage : 0);
    active_ = &GetActivePage();
    active_->OnSetActive();
}

PropertyPage_t& ModelessPropertySheet_t::GetPage(int index) const
{
    auto* page = dynamic_cast<PropertyPage_t*>(widget(index));
    glo::Assert(page != nullptr);
    return *page;
}

void ModelessPropertySheet_t::ForwardOK()
{
    GetActivePage().OnOK();
}

int ModelessPropertySheet_t::CancelAllPages()
{
    for (int index = 0; index < count(); ++index)
        GetPage(index).OnCancel();
    return count();
}

void ModelessPropertySheet_t::OnTabChanged()
{
    // The tabs also change when a page is destroyed, which is no reason to wake its neighbour.
    if (!active_ || indexOf(active_) < 0 || currentWidget() == active_)
        return;
    if (!active_->OnKillActive()) {
        setCurrentWidget(active_);
        return;
    }
    active_ = &GetActivePage();
    active_->OnSetActive();
}

PropertySheet_t::PropertySheet_t(const Text_t& title, int startPage, QDialogButtonBox::StandardButtons buttons,
                                 QWidget* owner)
    : NoRegDialog_t(title, owner), startPage_(startPage)
{
    glo::Assert(buttons != QDialogButtonBox::NoButton);
    // The chosen buttons stand in the order and at the side where the desktop puts a dialog's buttons, as in every
    // other dialog of the program, rather than centred under the pages; the others are not made at all.
    SetForm(Column({sheet_, Buttons(buttons)}));
    if (buttons & QDialogButtonBox::Apply)
        Connect(GetButton(QDialogButtonBox::Apply), &QPushButton::clicked, *this, [this] { ApplyAllPages(); });
}

void PropertySheet_t::OnInitDialog()
{
    glo::Assert(startPage_ < sheet_.count());
    sheet_.Create(startPage_);
}

void PropertySheet_t::OnOK()
{
    if (ApplyAllPages())
        NoRegDialog_t::OnOK();
}

void PropertySheet_t::OnCancel()
{
    sheet_.CancelAllPages();
    NoRegDialog_t::OnCancel();
}

bool PropertySheet_t::ApplyAllPages()
{
    if (!sheet_.GetActivePage().OnKillActive())
        return false;
    for (int index = 0; index < sheet_.count(); ++index)
        sheet_.GetPage(index).OnOK();
    return true;
}

} // namespace afx
