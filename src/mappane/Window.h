#pragma once

#include "afx/core/Guard.h"
#include "glo/AutoPtr.h"
#include "glo/Exception.h"
#include "glo/win/StopWatch.h"
#include "map/Display.h"
#include "map/DisplayCollection.h"
#include "map/Nearest.h"
#include "map/NrstFeature.h"
#include "map/Popups.h"
#include "map/ResultRender.h"
#include "map/SelectedFeatureLayer.h"
#include "map/Symbols.h"
#include "mappane/HeldInput.h"
#include "mat/Units.h"
#include "mpl_access/MapFactory.h"
#include "tdb/ProductSelection.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

class QMenu;
class QPainter;
class QScrollBar;

namespace tdb {
class Product_t;
}

namespace map {

class ToolIntf_t;
class Window_t;

/// The printer cannot take a stretched picture. Nothing has been drawn on it.
GLO_EXCEPTION(StretchDibNotSupportedException_t, glo::Exception_t);
/// The map could not be drawn for the printer.
GLO_EXCEPTION(UnknownPrintException_t, glo::Exception_t);

/// The display of a map window: its canvas's surfaces are made for the window's screen, so that they are sharp at
/// any scale of the desktop, and a change asks the window to paint.
class AfxDisplay_t : public Display_t {
public:
    explicit AfxDisplay_t(Window_t& window);

    /// Whether the widget that holds the keyboard focus is this display's window.
    bool HasFocus() const;

protected:
    glo::AutoPtr_t<Canvas_t> CreateCanvas(LayerMaker_t maker) override;

private:
    Window_t& window_;
};

/// The canvas of a map window: a redraw it asks for is a paint of the window, and a new view takes the popups away.
/// A paint of the window that has run longer than `AbortAfterMilliseconds` is abandoned when input that makes it
/// obsolete is waiting (`CheckAbort`).
class ScreenCanvas_t : public Canvas_t {
public:
    /// How long a drawing runs before it looks at the waiting input.
    static constexpr std::uint32_t AbortAfterMilliseconds = 150;

    ScreenCanvas_t(Window_t& window, Scale_t& scale, LayerMaker_t maker);
    void OnScaleChanged() override;
    void OnViewChanged(const View_t& view) override;
    void RequestRedraw() override;
    /// Throws `RenderAborted_t` while the window paints, once the drawing has run for `AbortAfterMilliseconds`, when
    /// the first waiting click (with a tool that lets a click abort), or the first waiting key, would move the view:
    /// a left click whose release is waiting too, a right press while the view can zoom out, an arrow, page, Home or
    /// End key, plus or minus while the view can zoom that way, or Ctrl with G. Only looks: what waits is handed to
    /// the window after the paint.
    void CheckAbort() override;
    /// Restarts the drawing's clock.
    void UpdateSize() override;

    /// A paint begins: its drawing may be abandoned from now on, and its clock restarts.
    void BeginPaint();
    /// The paint ended; true when its drawing was abandoned.
    bool EndPaint();

private:
    Window_t& window_;
    win::StopWatch_t abortWatch_;
    bool painting_ = false;
    bool aborted_ = false;
};

/// The interactive map: one display of the selected map product and the layers that a derived window adds, moved
/// by the current tool, the wheel, the keyboard and the scroll bars. The scroll bars only deliver requests: their
/// boxes always rest in the middle. It remembers the view of each product in the user's settings.
///
/// It tells what lies under the pointer: when the pointer rests, popups name the nearest features; a right click
/// (where the tool leaves it to the window) picks one, through a menu when several lie there, and offers what can
/// be done with it. A search result shows as a label, and a found area is outlined.
///
/// A derived window chooses its product and then calls `Create`, which makes the display and its layers.
/// User-interface thread only.
class Window_t : public afx::Guarded_t<QWidget>,
                 private ImageListener_t,
                 private mat::UnitsListener_t,
                 public PopupHostIntf_t,
                 public SelectedFeatureIntf_t,
                 public ResultRenderIntf_t {
public:
    /// Pixels that a line step of the scroll bars or the arrow keys moves, as a share of the screen.
    static constexpr int LineStepDivisor = 20;
    /// Pixels round the pointer in which features are picked.
    static constexpr float PickTolerance = 8;
    /// How long the pointer must rest before the popups are looked for.
    static constexpr int HoverRestMilliseconds = 100;
    /// The commands of the feature menu.
    static constexpr int ShowOnMapCommand = 4430;
    static constexpr int PropertiesCommand = 4431;
    static constexpr int PredictTidesCommand = 4432;
    /// The point type of tide stations.
    static constexpr std::uint16_t TideStationType = 29;

    Window_t(QWidget* parent, bool scrollBars);
    ~Window_t() override;

    /// Asserts that `Create` has made it.
    AfxDisplay_t& GetDisplay();
    const ProjectorIntf_t& GetProjector() const override;
    Scale_t& GetScale() { return collection_.GetScale(); }
    DisplayCollection_t& GetDisplayCollection() { return collection_; }
    tdb::ProductSelection_t& GetProductSelection() { return selection_; }

    /// Tools are not owned. The current tool is not replaced while it holds a button down.
    void AddTool(ToolIntf_t& tool);
    void SetTool(ToolIntf_t* tool);
    ToolIntf_t* GetTool() const { return tool_; }
    /// The tool changed the cursor it wants.
    void UpdateCursor();

    void ZoomIn();
    void ZoomOut();
    void ZoomInFully();
    /// The whole product when its base map is open, else the widest step.
    void ZoomOutFully();
    void ShowBox(const geo::Box_t& box);
    void SetCentre(const geo::Position_t& position);
    void CentreOnPoint(const gdi::PointF& point);
    void PanBy(const gdi::PointF& offset);
    /// False, and nothing moves, for (0, 0).
    bool ScrollBy(float dx, float dy);
    /// Pixels that a line of the scroll bars or an arrow key moves: a twentieth of the screen, truncated.
    virtual int GetHorizontalLineStep() const;
    virtual int GetVerticalLineStep() const;
    /// Pixels that a page moves: nine tenths of the screen, truncated.
    virtual int GetHorizontalPageStep() const;
    virtual int GetVerticalPageStep() const;
    /// Called with the box's position on every move of a scroll box after the first of its drag.
    virtual void OnHorizontalThumbTrack(int /*position*/) {}
    virtual void OnVerticalThumbTrack(int /*position*/) {}
    /// Takes the display into the collection that shares the zoom, over the whole map area.
    virtual void AttachDisplay();
    /// Takes the display out of the collection with no screen area, for a derived window while it is out of sight;
    /// the tool hears no moves until it is attached again.
    virtual void DetachDisplay();
    bool IsDisplayAttached() const { return attached_; }
    /// Hooks that nothing here calls: pixels round a feature, and whether the window may be used and moved.
    virtual float GetFeatureRadius(const NrstFeature_t& /*feature*/) const { return PickTolerance; }
    virtual bool IsInteractive() const { return true; }
    virtual bool IsNavigable() const { return true; }
    bool IsDragging() const { return dragging_; }
    void SetDragging(bool dragging) { dragging_ = dragging; }

    /// Shows the product, at its remembered view, after remembering the current one and dropping the search
    /// result. Nothing for the product shown. `prompt` would ask for a product's removable medium; no product here
    /// needs one.
    virtual void ChangeProduct(const tdb::Product_t& product, const std::wstring& prompt, const std::wstring& text);
    /// Shows the product at its remembered view, if there is one; else whole, unless the window `HoldsItsView`.
    void SetProduct(const tdb::Product_t& product, const std::wstring& prompt, const std::wstring& text);
    /// Remembers the current view for the product on show.
    void StoreView();

    /// Prints what the window shows, without its hover popups, as large as the page allows without distortion, at
    /// the painter's origin and framed by a thin black line. The caller has begun the painter on the printer and
    /// set up the page. Throws `StretchDibNotSupportedException_t` when the device cannot take a scaled picture,
    /// and `UnknownPrintException_t` when the map cannot be drawn.
    virtual void Print(QPainter& printer);
    /// The normal paint sequence without the popups: the tool told of the paint, the display, then the tool's own
    /// drawing.
    void Draw(gdi::RenderIntf_t& renderer);

    /// The area that the map takes, without the scroll bars.
    gdi::RectF GetMapRect() const;
    QSize sizeHint() const override;

    // What lies under a point of the map.

    /// Whether the view needs more detail than the base map has, so that the product's detail maps are drawn and
    /// searched. False while no base map is open.
    bool ShowsDetailMaps();
    /// The search round the position over the maps that the view draws there; none without a product.
    glo::Optional_t<NearestSearch_t> BuildSearchContext(const geo::Position_t& position, std::uint32_t radius);
    /// The features within `PickTolerance` of the point: points of the fixed criteria, then of the view's, the
    /// intersection, the lines and the areas. Empty when the maps cannot be read.
    std::vector<NrstFeature_t> FindFeaturesAt(const gdi::PointF& point, bool hover = false);
    /// Picks the feature under the point, asking with a menu when there are several; false when the user
    /// dismissed that menu. The picked feature is shown as the search result.
    bool SelectFeatureAt(const gdi::PointF& point);
    /// The popups for the features under the pointer, when it rests over the map and the tool allows them.
    void OnHover();
    /// Called after a hover search has shown its popups; does nothing here.
    virtual void OnHoverIdle() {}
    /// Centres the picked point feature at the step that suits its kind of place, from a wider view and from a
    /// closer one alike. Asserts a feature with a position.
    void ShowPickedFeature();
    /// Appends "Show On Map", and "Feature Properties..." (or, for a tide station, "Predict Tides..."), after a
    /// separator when the menu holds items already.
    void AddFeatureMenuItems(QMenu& menu, const gdi::PointF& point);
    /// Runs a command of the feature menu; 0 for none. True when the menu's result is to be cleared, as it is after
    /// every command.
    virtual bool ExecuteFeatureCommand(unsigned flags, const gdi::PointF& point, int command);
    /// Only for a picked point feature with a position.
    virtual glo::Optional_t<std::wstring> GetShowOnMapMenuText() const;
    /// Only when the program can show properties of the picked feature.
    virtual glo::Optional_t<std::wstring> GetPropertiesMenuText() const;

    /// Redraws the overlay plane.
    void SetPickedFeature(const NrstFeature_t& feature);
    void SetFoundFeature(const NrstFeature_t& feature);
    const NrstFeature_t& GetPickedFeature() const override { return picked_; }
    const NrstFeature_t& GetFoundFeature() const override { return found_; }
    const FeatureLabel_t& GetFeatureLabel() const override { return label_; }
    bool ShowsCentreMarker() const override { return false; }
    PopupWindowList_t& GetPopups() { return popups_; }

    gdi::RectF GetClientRect() const override { return GetMapRect(); }
    void RepaintRect(const gdi::RectF& rect) override;

    void ShowIconResult(const std::wstring& text, const geo::Position_t& position, std::uint32_t symbol) override;
    void ShowAreaResult(const NrstFeature_t& area, const geo::Box_t& box) override;
    void ShowMapPointResult(const NrstFeature_t& point) override;
    void ShowPointResult(const std::wstring& text, const geo::Position_t& position, int icon) override;
    void ShowBoxResult(const std::wstring& text, const geo::Box_t& box) override;
    void ShowTextResult(const std::wstring& text, const geo::Position_t& position) override;
    void ClearResult() override;

    /// The view changed: the popups no longer fit it.
    void DropPopups();
    /// The input that waited while the window painted; it is handed on when the paint ends.
    HeldInput_t& GetHeldInput() { return heldInput_; }

protected:
    /// Makes the display, joins it to the collection and adds the layers. Call once, from the derived constructor.
    void Create();
    /// Adds the display's layers; a derived window adds its own after these.
    virtual void CreateDisplayLayers();
    /// The map has taken a new size.
    virtual void OnSizeChanged() {}
    /// Whether the view is on something of the window's own, which a product shown anew leaves in view.
    virtual bool HoldsItsView() const { return false; }

    virtual void OnLeftButtonDown(unsigned flags, const gdi::PointF& point);
    virtual void OnLeftButtonUp(unsigned flags, const gdi::PointF& point);
    virtual void OnRightButtonDown(unsigned flags, const gdi::PointF& point);
    /// The feature menu (`ShowFeatureMenu`).
    virtual void OnRightButtonUp(unsigned flags, const gdi::PointF& point);
    virtual void OnMouseMove(unsigned flags, const gdi::PointF& point);
    /// Shows the menu at the point and returns the id of the chosen item, 0 when it was dismissed.
    virtual int TrackMenu(QMenu& menu, const gdi::PointF& point);
    /// The feature menu of a right release where the tool leaves it to the window.
    void ShowFeatureMenu(unsigned flags, const gdi::PointF& point);
    /// Where a tool is told the pointer is: at the popups' anchor while they show a feature, else where it is.
    gdi::PointF PointForInput(const gdi::PointF& point);
    void contextMenuEvent(QContextMenuEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    /// The zoom steps follow the user's units.
    void OnUnitsChanged() override;
    /// The popups and the search result may show pictures that have gone.
    void OnImagesChanged() override;
    void OnSize();
    void OnScroll(Qt::Orientation orientation, int action);
    void OnThumbTrack(Qt::Orientation orientation, int position);
    /// Moves the map by the box's distance from its last position, which it becomes.
    void MoveByThumb(Qt::Orientation orientation, int position);
    void OnThumbRelease(Qt::Orientation orientation);
    void CentreScreenOffset(float dx, float dy);
    /// The whole product, once the window has its size, after `SetProduct` found no remembered view.
    void ShowWholeProduct();
    void RecentreScrollBars();

    /// The maps that searches read, opened once per product.
    mpl::Map_t* OpenSearchMap(const mpl::MapData_t& data, std::uint8_t bits);
    /// The box of the product on show while its base map opens; none for the null product or without a base map.
    glo::Optional_t<geo::Box_t> GetProductBox();
    /// The resolution bits of the base map's finest level; 0 without one.
    std::uint8_t GetBaseMapBits();
    std::wstring DescribeCandidate(const NrstFeature_t& feature) const;

    DisplayCollection_t collection_;
    tdb::ProductSelection_t selection_;
    glo::AutoPtr_t<AfxDisplay_t> display_;
    std::vector<ToolIntf_t*> tools_;
    ToolIntf_t* tool_ = nullptr;
    bool attached_ = true;
    bool dragging_ = false;
    bool entered_ = false;
    bool showWholeProduct_ = false;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    int lastHorizontalThumb_ = 0;
    int lastVerticalThumb_ = 0;

    NrstFeature_t picked_;
    NrstFeature_t found_;
    /// Where the pointer counts as standing while a menu is open.
    glo::Optional_t<gdi::PointF> forcedPointer_;
    FeatureLabel_t label_;
    PopupWindowList_t popups_;
    QTimer hoverTimer_;
    /// Where the pointer last moved over the window; none once it left.
    glo::Optional_t<gdi::PointF> pointer_;
    std::uint32_t searchProduct_ = 0;
    std::map<std::uint32_t, mpl::Map_t> searchMaps_;
    HeldInput_t heldInput_{*this};
};

} // namespace map
