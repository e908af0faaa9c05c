/*
 * Builds the Qt widgets behind three kinds of device settings panel and registers a factory for
 * each. The device code asks a factory for a panel, gets it as a unique pointer and reads the
 * user's choice back through the panel's interface. The widgets also belong to a Qt parent, so
 * either side may delete them first; tracked pointers let the later side notice. A getter then
 * answers with an empty value instead of touching a deleted widget.
 */
#include "zdx_pc/SettingsPanels.h"

#include "ppd_page/SettingsDialog.h"
#include "zdx_gps/SerialSettings.h"
#include "zdx_handheld/LocationPage.h"
#include "zdx_palm/StorageLocationPanel.h"
#include "zdx_pc/Strings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace zdx {

namespace {

QString TextOf(win::String_t text)
{
    return QString::fromStdWString(win::ResourceString_t{text}.GetText());
}

/// The panel's widget, which Qt may delete first with its parent; otherwise it goes with the panel.
template <class Panel>
class Owned_t : public Panel {
public:
    explicit Owned_t(QWidget* widget) : widget_{widget} {}
    // Deleting a null pointer does nothing, so this also holds when a Qt parent has already
    // deleted the widget.
    ~Owned_t() override { delete widget_.data(); }
    // Two copies would both delete the one widget.
    Owned_t(const Owned_t&) = delete;
    Owned_t& operator=(const Owned_t&) = delete;

    QWidget* GetWidget() const override { return widget_.data(); }

private:
    QPointer<QWidget> widget_;
};

class BaudRateWidget_t final : public Owned_t<BaudRatePanel_t> {
public:
    // The last rate equal to the chosen one is preselected: with 9600, 19200 and 57600 in the list
    // and 57600 chosen, index 2. A choice that is not in the list leaves index 0, the first rate.
    BaudRateWidget_t(QWidget* parent, const std::vector<std::wstring>& rates, const std::wstring& chosen)
        : Owned_t{new QWidget{parent}}
    {
        // The base is complete by now, so GetWidget() already returns the new widget.
        QWidget& panel = *GetWidget();
        panel.setObjectName("serialSettings");
        rates_ = new QComboBox{&panel};
        rates_->setObjectName("baudRate");
        int selected = 0;
        for (std::size_t index = 0; index < rates.size(); ++index) {
            rates_->addItem(QString::fromStdWString(rates[index]));
            if (chosen == rates[index])
                selected = static_cast<int>(index);
        }
        rates_->setCurrentIndex(selected);
        auto* form = new QFormLayout;
        form->addRow(TextOf(pc::strings::BaudRateLabel), rates_);
        auto* column = new QVBoxLayout{&panel};
        column->addLayout(form);
        column->addWidget(new QLabel{TextOf(pc::strings::LowerBaudRate), &panel});
    }

    glo::Optional_t<std::wstring> GetChosenRate() const override
    {
        // The index is -1 while the box is empty, so a panel made without rates reports no choice.
        if (!rates_ || rates_->currentIndex() < 0)
            return {};
        return rates_->currentText().toStdWString();
    }

private:
    QPointer<QComboBox> rates_;
};

class PalmLocationWidget_t final : public Owned_t<PalmLocationPanel_t> {
public:
    PalmLocationWidget_t(QWidget* parent, const std::vector<std::wstring>& names, const std::wstring& chosen)
        : Owned_t{new QWidget{parent}}
    {
        QWidget& panel = *GetWidget();
        panel.setObjectName("palmSettings");
        locations_ = new QListWidget{&panel};
        locations_->setObjectName("storageLocation");
        // Row 0 stays the choice when the chosen name is not among the names; in an empty list it
        // selects nothing.
        int selected = 0;
        for (std::size_t index = 0; index < names.size(); ++index) {
            locations_->addItem(QString::fromStdWString(names[index]));
            if (names[index] == chosen)
                selected = static_cast<int>(index);
        }
        locations_->setCurrentRow(selected);
        auto* column = new QVBoxLayout{&panel};
        auto* label = new QLabel{TextOf(pc::strings::StorageLocation), &panel};
        label->setBuddy(locations_);
        column->addWidget(label);
        column->addWidget(locations_);
    }

    glo::Optional_t<std::wstring> GetSelectedLocation() const override
    {
        // The selection can be empty even while the list exists, and front() needs at least one
        // item.
        if (!locations_ || locations_->selectedItems().isEmpty())
            return {};
        return locations_->selectedItems().front()->text().toStdWString();
    }

private:
    QPointer<QListWidget> locations_;
};

class LocationPageWidget_t final : public Owned_t<LocationPage_t> {
public:
    LocationPageWidget_t(QWidget* parent, const std::vector<const ppd::LocationIntf_t*>& locations, bool freeSpaceMode,
                         const std::wstring& currentName)
        : Owned_t{new ppd::SettingsDialog_t{parent, locations, freeSpaceMode, currentName}}
    {
    }

    void Fill() override
    {
        // The page may have gone with its Qt parent, in which case there is nothing to fill.
        if (ppd::SettingsDialog_t* page = Page())
            page->Fill();
    }
    void Clear() override
    {
        if (ppd::SettingsDialog_t* page = Page())
            page->Clear();
    }
    bool IsEnabled() const override { return Page() && Page()->IsEnabled(); }
    glo::Optional_t<std::size_t> GetSelectedIndex() const override
    {
        return Page() ? Page()->GetSelectedIndex() : glo::Optional_t<std::size_t>{};
    }

private:
    // The cast holds because the constructor gives the base nothing but a SettingsDialog_t; a null
    // widget stays null.
    ppd::SettingsDialog_t* Page() const { return static_cast<ppd::SettingsDialog_t*>(GetWidget()); }
};

} // namespace

void InstallSettingsPanels()
{
    BaudRatePanels().Set([](QWidget* parent, const std::vector<std::wstring>& rates, const std::wstring& chosen) {
        return std::make_unique<BaudRateWidget_t>(parent, rates, chosen);
    });
    PalmLocationPanels().Set([](QWidget* parent, const std::vector<std::wstring>& names, const std::wstring& chosen) {
        return std::make_unique<PalmLocationWidget_t>(parent, names, chosen);
    });
    LocationPages().Set([](QWidget* parent, const std::vector<const ppd::LocationIntf_t*>& locations,
                           bool freeSpaceMode, const std::wstring& currentName) {
        return std::make_unique<LocationPageWidget_t>(parent, locations, freeSpaceMode, currentName);
    });
}

} // namespace zdx
