/*
 * Joins the map window to the shell: a combo picks the product, a tool bar drives the window
 * through a command set, and the document's updates bring in the selected track. The product is
 * settled when the page is initialised or, if the product scan is still running, once it ends.
 * After that a choice made here is stored as the most recently used product, and other map pages
 * pick it up from there when they become active. Product changes go through the window first and
 * the combo is refilled afterwards, so the list follows what is shown.
 */
#include "mappane/MapDialog.h"

#include "accounts/Database.h"
#include "accounts/NodeData.h"
#include "afx/dialog/Layout.h"
#include "afx/drawing/Icon.h"
#include "glo/win/DebugServer.h"
#include "glo/win/MessageBox.h"
#include "mappane/CoursePointTool.h"
#include "mappane/PaneStrings.h"
#include "shell/Strings.h"
#include "shell/panes/Panes.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace ko {
namespace {

constexpr std::wstring_view NamePlaceholder = L"%1$@";
constexpr QSize ToolIconSize{18, 17};

QString QtText(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

// Replaces the first placeholder only, as plain text: "Insert %1$@ now" with the name "Alps"
// becomes "Insert Alps now". A resource text without the placeholder comes back unchanged.
std::wstring MakeInsertDiskPrompt(const std::wstring& productName)
{
    std::wstring prompt = win::ResourceString_t{mappane::strings::InsertDisk}.GetText();
    if (const std::size_t at = prompt.find(NamePlaceholder); at != std::wstring::npos)
        prompt.replace(at, NamePlaceholder.size(), productName);
    return prompt;
}

MapDialog_t::MapDialog_t(QWidget* parent) : PropertyPage_t("mapPage", mappane::strings::MapPage), window_(this)
{
    if (parent)
        setParent(parent);
    // Has to come before the tool bar is filled, which takes the addresses of commands that are
    // looked up by id.
    CreateCommands();
    toolBar_.setIconSize(ToolIconSize);
    // Besides the tools and the zoom commands, the bar offers the map window's printing: no other window of the
    // program reaches it, and without a command here the user could not print the map at all.
    using namespace commands::map;
    toolBar_.Add({&commands_.Get(HandTool), &commands_.Get(ZoomTool), &commands_.Get(CoursePointTool),
                  afx::SeparatorItem, &commands_.Get(ZoomIn), &commands_.Get(ZoomOut), &commands_.Get(ZoomToFit),
                  afx::SeparatorItem, &commands_.Get(Print)});
    SetForm(afx::Column({afx::Row({products_, afx::Stretch(), toolBar_}), afx::Grow(window_)}), afx::Margins_t::None);
    afx::OnChoose(products_, [this] { OnProductChosen(); });
    Document_t::Instance().AddView(*this);
}

MapDialog_t::~MapDialog_t()
{
    // Runs whether or not the page is waiting for the scan, so that a page closed early is not
    // called back after its destruction.
    tdb::RemoveProductScanListener(this);
    Document_t::Instance().RemoveView(*this);
}

void MapDialog_t::CreateCommands()
{
    namespace strings = mappane::strings;
    using namespace commands::map;
    const afx::CommandDeclaration_t table[]{
        {.id = HandTool,
         .text = strings::HandTool,
         .run = [this] { window_.SetTool(&window_.GetHandTool()); },
         .checked = [this] { return window_.GetTool() == &window_.GetHandTool(); },
         .icon = afx::LoadIcon(":/mappane/HandTool.svg"),
         .prompt = strings::HandTool},
        {.id = ZoomTool,
         .text = strings::ZoomTool,
         .run = [this] { window_.SetTool(&window_.GetZoomTool()); },
         .checked = [this] { return window_.GetTool() == &window_.GetZoomTool(); },
         .icon = afx::LoadIcon(":/mappane/ZoomTool.svg"),
         .prompt = strings::ZoomTool},
        {.id = CoursePointTool,
         .text = strings::CoursePointTool,
         .run = [this] { window_.SetTool(&window_.GetCoursePointTool()); },
         .enabled = MapWindow_t::CanPlaceCoursePoints,
         .checked =
             [this] {
                 // The tool may still be the window's current one when course points can no longer
                 // be placed; the first test keeps a disabled button from showing as checked.
                 return MapWindow_t::CanPlaceCoursePoints() && window_.GetTool() == &window_.GetCoursePointTool();
             },
         .icon = afx::LoadIcon(":/mappane/CoursePointTool.svg"),
         .prompt = strings::CoursePointTool},
        {.id = ZoomIn,
         .text = strings::ZoomIn,
         .run = [this] { window_.ZoomIn(); },
         .enabled = [this] { return window_.GetScale().CanZoomIn(); },
         .icon = afx::LoadIcon(":/mappane/ZoomIn.svg"),
         .prompt = strings::ZoomIn},
        {.id = ZoomOut,
         .text = strings::ZoomOut,
         .run = [this] { window_.ZoomOut(); },
         .enabled = [this] { return window_.GetScale().CanZoomOut(); },
         .icon = afx::LoadIcon(":/mappane/ZoomOut.svg"),
         .prompt = strings::ZoomOut},
        {.id = ZoomToFit,
         .text = strings::ZoomToFit,
         .run = [this] { window_.ZoomToFit(); },
         .icon = afx::LoadIcon(":/mappane/ZoomToFit.svg"),
         .prompt = strings::ZoomToFit},
        {.id = Print,
         .text = strings::Print,
         .run = [this] { PrintMap(); },
         .enabled = [this] { return !window_.GetMapRect().IsEmpty(); },
         .icon = afx::LoadIcon(":/mappane/Print.svg"),
         .keys = QKeySequence::Print,
         .prompt = strings::Print},
    };
    commands_.AddAll(table);
}

void MapDialog_t::OnInitDialog()
{
    // With the scan already over, the product can be chosen at once. Otherwise the choice stays
    // pending, the combo is filled with what is known so far, and OnProductScanEnded does the
    // rest.
    if (window_.IsChoicePending() && !tdb::IsProductScanPending())
        window_.ChooseProduct();
    FillProducts();
    if (window_.IsChoicePending())
        tdb::AddProductScanListener(this);
    else
        TellLostProducts();
}

void MapDialog_t::TellLostProducts()
{
    // A map that went away since the last start is told once, and the pane goes on with the track alone rather than
    // ending the program: the history, lists and graphs need no map, and a removed map must not keep the user from
    // them.
    if (window_.LostItsProducts())
        win::ShowMessageBox(
            win::ResourceString_t{strings::NoMapProducts}.Format(win::ResourceString_t{strings::AppName}.GetText()),
            win::Buttons_t::Ok, win::Icon_t::Information);
}

void MapDialog_t::OnProductScanEnded()
{
    // The page waits for one scan only, so it stops listening before it acts on the result.
    tdb::RemoveProductScanListener(this);
    window_.ChooseProduct();
    // Filled after the choice, because the entry to select is read from the window's product
    // selection.
    FillProducts();
    TellLostProducts();
}

void MapDialog_t::FillProducts()
{
    // Clearing and adding entries moves the current index; with signals blocked, a refill is not
    // taken for a choice by the user and cannot change the product.
    const QSignalBlocker quiet{products_};
    products_.clear();
    const tdb::ProductDir_t* directory = tdb::ProductDir_t::Find();
    tdb::ProductSelection_t& selection = window_.GetProductSelection();
    const std::uint32_t shown = selection.HasProduct() ? selection.GetProduct().GetProductId() : 0;
    if (directory) {
        // Each entry keeps its product's id: names may repeat, or one may begin another.
        for (const auto& [id, product] : directory->GetProducts()) {
            products_.addItem(QtText(product.GetName()), QVariant::fromValue(id));
            if (id == shown)
                products_.setCurrentIndex(products_.count() - 1);
        }
    }
    products_.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // With no product or a single one there is nothing to choose, so the combo shows from two
    // entries on.
    products_.setVisible(products_.count() > 1);
}

void MapDialog_t::OnProductChosen()
{
    const tdb::ProductDir_t* directory = tdb::ProductDir_t::Find();
    // An empty combo has the current index -1, and then there is no id to read.
    if (!directory || products_.currentIndex() < 0)
        return;
    const auto id = products_.currentData().value<std::uint32_t>();
    const tdb::Product_t& product = directory->GetProduct(id);
    if (!MapWindow_t::IsProductAtHand(product)) {
        // Its medium has been taken out: the map and the list stay on the product shown.
        FillProducts();
        return;
    }
    window_.ChangeProduct(product, MakeInsertDiskPrompt(product.GetName()), {});
    // FollowChosenProduct on the other map pages reads this value. It is stored only after the
    // medium has been found at hand, so a refused choice does not spread to them.
    tdb::ProductSettings_t::Instance().SetMruProduct(id);
}

void MapDialog_t::OnSetActive()
{
    // The product is brought up to date before the track is set and the commands are refreshed, so
    // both apply to the map that will be seen.
    FollowChosenProduct();
    Update();
}

void MapDialog_t::FollowChosenProduct()
{
    // Each layout has a map page of its own; the one chosen on another page since is shown here too.
    if (window_.IsChoicePending())
        return;
    const tdb::ProductDir_t* directory = tdb::ProductDir_t::Find();
    const std::uint32_t chosen = tdb::ProductSettings_t::Instance().GetMruProduct();
    tdb::ProductSelection_t& selection = window_.GetProductSelection();
    // The stored id may belong to a product that is not in the directory, so HasProduct is asked
    // before GetProduct. A page that already shows the product stops here too and does not load it
    // again.
    if (!directory || !directory->HasProduct(chosen) ||
        (selection.HasProduct() && selection.GetProduct().GetProductId() == chosen))
        return;
    const tdb::Product_t& product = directory->GetProduct(chosen);
    if (!MapWindow_t::IsProductAtHand(product))
        return;
    // Unlike OnProductChosen, this does not store the id, since it was just read from the
    // settings.
    window_.ChangeProduct(product, MakeInsertDiskPrompt(product.GetName()), {});
    FillProducts();
}

void MapDialog_t::OnUpdate()
{
    // A hidden page skips the work; OnSetActive catches up when the page is activated.
    if (isVisible())
        Update();
}

void MapDialog_t::Update()
{
    Database_t& front = Database_t::Instance();
    const NodeDataPtr_t selected = front.IsUserOpen() ? front.GetSelectedNode() : NodeDataPtr_t{};
    // Stands for no user, no selection or an item without a track, so that an earlier track does
    // not stay on the map. It is static, so a reference to it remains valid after this call.
    static const fdb::FitnessTrack_t noTrack;
    const fdb::FitnessTrack_t* track = &noTrack;
    if (selected && selected->GetView().track)
        track = selected->GetView().track.Get();
    window_.SetTrack(*track);
    // Comes after SetTrack because the commands' states are read from the window, such as whether
    // it can zoom further or has a map area to print.
    commands_.Update();
}

void MapDialog_t::PrintMap()
{
    QPrinter printer{QPrinter::HighResolution};
    printer.setDocName(QStringLiteral("Map"));
    QPrintDialog dialog{&printer, this};
    dialog.setObjectName("printMapDialog");
    // Cancelling the dialog ends here without a message; only a failure in PrintOn is told to the
    // user.
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintOn(printer);
}

bool MapDialog_t::PrintOn(QPrinter& printer)
{
    // A painter that cannot begin throws into the handler below, so it is logged and told in the
    // same way as a glo::Exception_t from the window's own printing. Exceptions of other types go
    // on to the caller. The painter is local to the block, so it is gone before the message box
    // opens.
    try {
        QPainter painter;
        if (!painter.begin(&printer))
            throw ::map::UnknownPrintException_t{L"The printer could not begin a page"};
        window_.Print(painter);
        painter.end();
        return true;
    } catch (const glo::Exception_t& error) {
        win::DebugServer_t::Instance() << "Map not printed: " << error.GetMessage() << "\n";
        win::ShowMessageBox(win::ResourceString_t{mappane::strings::PrintFailed}.GetText(), win::Buttons_t::Ok,
                            win::Icon_t::Error);
        return false;
    }
}

void RegisterMapPage()
{
    // Only the recipe is stored here; a page is made when the shell asks for one, and its Qt
    // parent then deletes it.
    PaneMaker(Pane_t::MapPage).Set([](QWidget& parent) { return new MapDialog_t{&parent}; });
}

} // namespace ko
