#pragma once

#include "afx/core/Guard.h"
#include "glo/AutoPtr.h"
#include "glo/Exception.h"
#include "map/Display.h"
#include "map/DisplayCollection.h"
#include "mat/Units.h"
#include "tdb/ProductSelection.h"

#include <QWidget>

#include <cstdint>
#include <vector>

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

protected:
    glo::AutoPtr_t<Canvas_t> CreateCanvas(LayerMaker_t maker) override;

private:
    Window_t& window_;
};

/// The canvas of a map window: a redraw it asks for is a paint of the window.
class ScreenCanvas_t : public Canvas_t {
public:
    ScreenCanvas_t(Window_t& window, Scale_t& scale, LayerMaker_t maker);
    void RequestRedraw() override;

private:
    Window_t& window_;
};

/// The interactive map: one display of the selected map product and the layers that a derived window adds, moved
/// by the current tool, the wheel, the keyboard and the scroll bars. The scroll bars only deliver requests: their
/// boxes always rest in the middle. It remembers the view of each product in the user's settings.
///
/// A derived window chooses its product and then calls `Create`, which makes the display and its layers.
/// User-interface thread only.
class Window_t : public afx::Guarded_t<QWidget>, private mat::UnitsListener_t {
public:
    /// Pixels that a line step of the scroll bars or the arrow keys moves, as a share of the screen.
    static constexpr int LineStepDivisor = 20;

    Window_t(QWidget* parent, bool scrollBars);
    ~Window_t() override;

    /// Asserts that `Create` has made it.
    AfxDisplay_t& GetDisplay();
    const ProjectorIntf_t& GetProjector() const;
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
    bool IsDragging() const { return dragging_; }
    void SetDragging(bool dragging) { dragging_ = dragging; }

    /// Shows the product, at its remembered view, after remembering the current one. Nothing for the product
    /// shown. `prompt` would ask for a product's removable medium; no product here needs one.
    virtual void ChangeProduct(const tdb::Product_t& product, const std::wstring& prompt, const std::wstring& text);
    /// Shows the product at its remembered view, if there is one.
    void SetProduct(const tdb::Product_t& product, const std::wstring& prompt, const std::wstring& text);
    /// Remembers the current view for the product on show.
    void StoreView();

    /// Prints what the window shows, without its hover popups, as large as the page allows without distortion, at
    /// the painter's origin and framed by a thin black line. The caller has begun the painter on the printer and
    /// set up the page. Throws `StretchDibNotSupportedException_t` when the device cannot take a scaled picture,
    /// and `UnknownPrintException_t` when the map cannot be drawn.
    virtual void Print(QPainter& printer);
    /// The normal paint sequence without the popups: the display, then the tool's own drawing.
    void Draw(gdi::RenderIntf_t& renderer);

    /// The area that the map takes, without the scroll bars.
    gdi::RectF GetMapRect() const;
    QSize sizeHint() const override;

protected:
    /// Makes the display, joins it to the collection and adds the layers. Call once, from the derived constructor.
    void Create();
    /// Adds the display's layers; a derived window adds its own after these.
    virtual void CreateDisplayLayers();
    /// The map has taken a new size.
    virtual void OnSizeChanged() {}

    virtual void OnLeftButtonDown(unsigned flags, const gdi::PointF& point);
    virtual void OnLeftButtonUp(unsigned flags, const gdi::PointF& point);
    virtual void OnRightButtonDown(unsigned flags, const gdi::PointF& point);
    /// Without a menu of map features, only forgets the right press.
    virtual void OnRightButtonUp(unsigned flags, const gdi::PointF& point);
    virtual void OnMouseMove(unsigned flags, const gdi::PointF& point);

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
    void OnSize();
    void OnScroll(Qt::Orientation orientation, int action);
    void OnThumbTrack(Qt::Orientation orientation, int position);
    void OnThumbRelease(Qt::Orientation orientation);
    void CentreScreenOffset(float dx, float dy);
    void RecentreScrollBars();

    DisplayCollection_t collection_;
    tdb::ProductSelection_t selection_;
    glo::AutoPtr_t<AfxDisplay_t> display_;
    std::vector<ToolIntf_t*> tools_;
    ToolIntf_t* tool_ = nullptr;
    bool attached_ = true;
    bool dragging_ = false;
    bool entered_ = false;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    int lastHorizontalThumb_ = 0;
    int lastVerticalThumb_ = 0;
};

} // namespace map
