/*
 * Puts the interactive map on a page, under a list of map products and a tool bar. The page is a
 * view of the document: a change of the document brings the selected item's track to the map
 * window and refreshes the commands. The commands hold no state of their own but ask the window
 * through callbacks, and a choice in the list goes to the window and is then remembered in the
 * settings.
 */
#include "map/MapDialog.h"

#include "accounts/Database.h"
#include "accounts/NodeData.h"
#include "afx/dialog/Layout.h"
#include "afx/drawing/Icon.h"
#include "map/CoursePointTool.h"
#include "map/PaneStrings.h"
#include "shell/panes/Panes.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"
#include "win/DebugServer.h"

namespace ko {
namespace {

constexpr std::wstring_view NamePlaceholder = L"%1$@";
constexpr QSize ToolIconSize{18, 17};

QString QtText(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

// Replaces the first placeholder only and does not search again, so a product name that contains
// the same characters is left alone. A text without the placeholder comes back unchanged.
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
    // The commands must exist before the tool bar looks them up by name.
    CreateCommands();
    toolBar_.setIconSize(ToolIconSize);
    toolBar_.Add({&commands_.Get("handTool"), &commands_.Get("zoomTool"), &commands_.Get("coursePointTool"),
                  afx::SeparatorItem, &commands_.Get("zoomIn"), &commands_.Get("zoomOut"),
                  &commands_.Get("zoomToFit")});
    SetForm(afx::Column({afx::Row({products_, afx::Stretch(), toolBar_}), afx::Grow(window_)}), afx::Margins_t::None);
    afx::OnChoose(products_, [this] { OnProductChosen(); });
    // Comes last, so that the document learns of the page only when its controls and layout are in
    // place.
    Document_t::Instance().AddView(*this);
}

MapDialog_t::~MapDialog_t()
{
    // Without this the document would go on notifying a destroyed page. The document therefore has
    // to outlive the page.
    Document_t::Instance().RemoveView(*this);
}

// Callbacks capture `this` and run later, against the window's state at that time. The window has
// one current tool, so comparing its address lets at most one tool button appear checked.
void MapDialog_t::CreateCommands()
{
    namespace strings = mappane::strings;
    commands_.Add("handTool", strings::HandTool, [this] { window_.SetTool(&window_.GetHandTool()); })
        .WithIcon(afx::LoadIcon(":/map/HandTool.svg"))
        .WithPrompt(strings::HandTool)
        .CheckedWhen([this] { return window_.GetTool() == &window_.GetHandTool(); });
    commands_.Add("zoomTool", strings::ZoomTool, [this] { window_.SetTool(&window_.GetZoomTool()); })
        .WithIcon(afx::LoadIcon(":/map/ZoomTool.svg"))
        .WithPrompt(strings::ZoomTool)
        .CheckedWhen([this] { return window_.GetTool() == &window_.GetZoomTool(); });
    commands_
        .Add("coursePointTool", strings::CoursePointTool, [this] { window_.SetTool(&window_.GetCoursePointTool()); })
        .WithIcon(afx::LoadIcon(":/map/CoursePointTool.svg"))
        .WithPrompt(strings::CoursePointTool)
        .EnabledWhen(MapWindow_t::CanPlaceCoursePoints)
        .CheckedWhen([this] {
            // The tool may still be current when course points can no longer be placed; its button
            // then shows as disabled and not checked.
            return MapWindow_t::CanPlaceCoursePoints() && window_.GetTool() == &window_.GetCoursePointTool();
        });
    commands_.Add("zoomIn", strings::ZoomIn, [this] { window_.ZoomIn(); })
        .WithIcon(afx::LoadIcon(":/map/ZoomIn.svg"))
        .WithPrompt(strings::ZoomIn)
        .EnabledWhen([this] { return window_.GetScale().CanZoomIn(); });
    commands_.Add("zoomOut", strings::ZoomOut, [this] { window_.ZoomOut(); })
        .WithIcon(afx::LoadIcon(":/map/ZoomOut.svg"))
        .WithPrompt(strings::ZoomOut)
        .EnabledWhen([this] { return window_.GetScale().CanZoomOut(); });
    commands_.Add("zoomToFit", strings::ZoomToFit, [this] { window_.ZoomToFit(); })
        .WithIcon(afx::LoadIcon(":/map/ZoomToFit.svg"))
        .WithPrompt(strings::ZoomToFit);
}

void MapDialog_t::OnInitDialog()
{
    FillProducts();
}

// Rebuilds the list and marks the product that the window shows, without changing the map. Without
// a product directory the list stays empty.
void MapDialog_t::FillProducts()
{
    // Clearing, adding and selecting entries would otherwise emit change signals. The blocker
    // lifts itself when the function returns.
    const QSignalBlocker quiet{products_};
    products_.clear();
    const tdb::ProductDir_t* directory = tdb::ProductDir_t::Find();
    tdb::ProductSelection_t& selection = window_.GetProductSelection();
    // 0 stands for no product shown.
    const std::uint32_t shown = selection.HasProduct() ? selection.GetProduct().GetProductId() : 0;
    if (directory) {
        // Each entry keeps its product's id: names may repeat, or one may begin another.
        for (const auto& [id, product] : directory->GetProducts()) {
            products_.addItem(QtText(product.GetName()), QVariant::fromValue(id));
            if (id == shown)
                products_.setCurrentIndex(products_.count() - 1);
        }
    }
    // Qt's default fits the width on first show only; this policy also follows a later refill.
    products_.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A list with one entry or none offers no choice, so it is hidden.
    products_.setVisible(products_.count() > 1);
}

void MapDialog_t::OnProductChosen()
{
    const tdb::ProductDir_t* directory = tdb::ProductDir_t::Find();
    // The index is -1 when nothing is chosen, and there is then no id to read.
    if (!directory || products_.currentIndex() < 0)
        return;
    // Read as the same type that `FillProducts` stored; another type would depend on a conversion
    // by `QVariant`.
    const auto id = products_.currentData().value<std::uint32_t>();
    const tdb::Product_t& product = directory->GetProduct(id);
    window_.ChangeProduct(product, MakeInsertDiskPrompt(product.GetName()), {});
    // Saved after the change, so a product whose change throws is not remembered.
    tdb::ProductSettings_t::Instance().SetMruProduct(id);
}

void MapDialog_t::OnSetActive()
{
    Update();
}

// A hidden page skips the work; `OnSetActive` catches up when the page is activated.
void MapDialog_t::OnUpdate()
{
    if (isVisible())
        Update();
}

void MapDialog_t::Update()
{
    Database_t& front = Database_t::Instance();
    // Stays empty when no user is open, and the map then gets the empty track.
    const NodeDataPtr_t selected = front.IsUserOpen() ? front.GetSelectedNode() : NodeDataPtr_t{};
    // Static, so that the reference given to the window remains valid after this call.
    static const fdb::FitnessTrack_t noTrack;
    const fdb::FitnessTrack_t* track = &noTrack;
    if (selected && selected->GetView().track)
        track = selected->GetView().track.Get();
    window_.SetTrack(*track);
    // Follows `SetTrack`, so that the conditions of the commands see the window with its new
    // track.
    commands_.Update();
}

// Has to run before the pane is first asked for. The plain `new` leaves no owner here: the
// constructor hands the page to its parent, and Qt deletes it with that widget.
void RegisterMapPage()
{
    SetPaneMaker(Pane_t::MapPage, [](QWidget& parent) { return new MapDialog_t{&parent}; });
}

} // namespace ko
