#pragma once

#include "afx/commands/Command.h"
#include "afx/commands/Menu.h"
#include "afx/commands/ToolBar.h"
#include "afx/controls/Ctrl.h"
#include "afx/dialog/PropertySheet.h"
#include "mappane/MapWindow.h"
#include "shell/Document.h"
#include "tdb/ProductDir.h"

#include <QComboBox>

class QPrinter;

namespace tdb {
class Product_t;
}

namespace ko::commands::map {

// The commands of the map page, on its tool bar.
inline constexpr afx::CommandId_t HandTool{"handTool"};
inline constexpr afx::CommandId_t ZoomTool{"zoomTool"};
inline constexpr afx::CommandId_t CoursePointTool{"coursePointTool"};
inline constexpr afx::CommandId_t ZoomIn{"zoomIn"};
inline constexpr afx::CommandId_t ZoomOut{"zoomOut"};
inline constexpr afx::CommandId_t ZoomToFit{"zoomToFit"};
inline constexpr afx::CommandId_t Print{"printMap"};

} // namespace ko::commands::map

namespace ko {

/// The "Map" page of the list sheets: the map pane with its tools and zoom commands, and the choice of the map
/// product, hidden while only one is installed. It shows the track of the selected item whenever it is on show.
class MapDialog_t : public afx::PropertyPage_t, public ViewIntf_t, private tdb::ProductScanListener_t {
public:
    explicit MapDialog_t(QWidget* parent = nullptr);
    ~MapDialog_t() override;

    MapWindow_t& GetMapWindow() { return window_; }
    QComboBox& GetProductCombo() { return products_; }
    afx::CommandSet_t& GetCommands() { return commands_; }

    void OnSetActive() override;
    void OnUpdate() override;
    /// Shows the selection of the front in the pane.
    void Update();
    /// Asks for a printer, or a PDF file, and prints the map as it shows now; a failure is told in a message box.
    void PrintMap();
    /// Prints the map on a printer that has been set up; false, after the message box, when it failed.
    bool PrintOn(QPrinter& printer);

protected:
    void OnInitDialog() override;

private:
    void CreateCommands();
    void FillProducts();
    /// The products that were being found as the page was made are there: the pane chooses one.
    void OnProductScanEnded() override;
    /// Tells once that the product shown last time went.
    void TellLostProducts();
    void OnProductChosen();
    /// Shows the product chosen last, on another layout's page, when it is at hand.
    void FollowChosenProduct();

    MapWindow_t window_;
    afx::Ctrl_t<QComboBox> products_{"mapProducts"};
    afx::DialogToolBar_t toolBar_{"mapToolBar"};
    afx::CommandSet_t commands_{*this};
};

/// The text that asks for a product's disk, with the product's name in it. The name is put in as it stands, never
/// read as a format.
std::wstring MakeInsertDiskPrompt(const std::wstring& productName);

/// Registers the map page with the shell. Call once, before the main window is made.
void RegisterMapPage();

} // namespace ko
