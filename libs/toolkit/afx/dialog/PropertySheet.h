#pragma once

#include "afx/dialog/Dialog.h"
#include "afx/dialog/EmbeddedDialog.h"

#include <QTabWidget>

namespace afx {

/// One tab of a property sheet.
class PropertyPage_t : public EmbeddedDialog_t {
public:
    PropertyPage_t(const char* name, const Text_t& caption);

    /// The page has come to the front.
    virtual void OnSetActive() {}

    /// The user wants to leave the page; false keeps it in front.
    virtual bool OnKillActive() { return true; }

    virtual void OnOK() {}
    virtual void OnCancel() {}

protected:
    /// Call once, from the constructor.
    void SetForm(const Item_t& form, Margins_t margins = Margins_t::Standard);

    /// Enter presses the button that has the focus, even where there is no dialog around the page.
    void keyPressEvent(QKeyEvent* event) override;
};

/// Tabbed pages as a control inside a dialog or pane.
class ModelessPropertySheet_t : public QTabWidget {
public:
    explicit ModelessPropertySheet_t(const char* name);
    ~ModelessPropertySheet_t() override;

    /// The page is not owned, and must live for as long as the sheet is used.
    void AddPage(PropertyPage_t& page);

    /// Creates the pages from the last to the first and shows the start page, or the first if there is no such page.
    void Create(int startPage = 0);

    PropertyPage_t& GetPage(int index) const;
    PropertyPage_t& GetActivePage() const { return GetPage(currentIndex()); }

    /// OnOK of the page in front only.
    void ForwardOK();
    /// OnCancel of every page, first to last. Returns the number of pages.
    int CancelAllPages();

private:
    void OnTabChanged();

    PropertyPage_t* active_ = nullptr; ///< Null until Create.
};

/// A modal dialog of tabbed pages over any choice of the standard buttons.
class PropertySheet_t : public NoRegDialog_t {
public:
    PropertySheet_t(const Text_t& title, int startPage, QDialogButtonBox::StandardButtons buttons,
                    QWidget* owner = nullptr);

    /// The page is not owned, and must live for as long as the sheet is used.
    void AddPage(PropertyPage_t& page) { sheet_.AddPage(page); }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool ApplyAllPages();

    ModelessPropertySheet_t sheet_{"pages"};
    int startPage_;
};

} // namespace afx
