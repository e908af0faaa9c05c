#include "mappane/Window.h"

#include "gdi/Exception.h"
#include "gdi/GdiPlusRenderer.h"
#include "gdi/Layer.h"
#include "geo/Semicircles.h"
#include "glo/win/DebugServer.h"
#include "map/RenderAborted.h"
#include "mappane/Tools.h"
#include "tdb/Product.h"
#include "tdb/ProductSettings.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace map {
namespace {

constexpr float SameCentre = 1e-6F;
constexpr int PageStepNumerator = 9;
constexpr int PageStepDenominator = 10;
constexpr QSize PreferredSize{400, 300};
/// A palette whose base colour is darker than this is a dark one.
constexpr int DarkLightness = 128;

/// Where no map has data: the map's own grey in a light palette, the palette's base colour (the sheet of the
/// graphs) in a dark one.
gdi::Color PlainBackgroundOf(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    if (base.lightness() >= DarkLightness)
        return NoMapBackground;
    return gdi::Color{static_cast<std::uint32_t>(base.rgba())};
}

unsigned FlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= LeftButton;
    if (buttons & Qt::RightButton)
        flags |= RightButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= ShiftKey;
    if (modifiers & Qt::ControlModifier)
        flags |= ControlKey;
    return flags;
}

gdi::PointF PointOf(const QPointF& point)
{
    return {static_cast<float>(point.x()), static_cast<float>(point.y())};
}

} // namespace

AfxDisplay_t::AfxDisplay_t(Window_t& window)
    : Display_t(window.GetDisplayCollection(),
                [&window](const gdi::SizeF& size) -> glo::AutoPtr_t<gdi::LayerIntf_t> {
                    return glo::MakeAuto<gdi::Layer_t>(size, window);
                }),
      window_(window)
{
}

bool AfxDisplay_t::HasFocus() const
{
    return QApplication::focusWidget() == &window_;
}

glo::AutoPtr_t<Canvas_t> AfxDisplay_t::CreateCanvas(LayerMaker_t maker)
{
    return glo::MakeAuto<ScreenCanvas_t>(window_, GetScale(), std::move(maker));
}

ScreenCanvas_t::ScreenCanvas_t(Window_t& window, Scale_t& scale, LayerMaker_t maker)
    : Canvas_t(scale, std::move(maker)), window_(window)
{
}

// A popup names what lay under the pointer in the view it was opened in; a new scale or view moves the map from
// under it, so it goes with the old view.
void ScreenCanvas_t::OnScaleChanged()
{
    Canvas_t::OnScaleChanged();
    window_.DropPopups();
}

void ScreenCanvas_t::OnViewChanged(const View_t& view)
{
    Canvas_t::OnViewChanged(view);
    window_.DropPopups();
}

void ScreenCanvas_t::RequestRedraw()
{
    // Qt gathers the requests of a turn of the event loop into one paint, which is what a short timer between the
    // request and the redraw would do; the window needs no timer of its own for it.
    window_.update();
}

void ScreenCanvas_t::UpdateSize()
{
    abortWatch_.Start();
    Canvas_t::UpdateSize();
}

void ScreenCanvas_t::BeginPaint()
{
    // The clock of a drawing starts with its paint, so that every paint has its time before it looks at the input.
    abortWatch_.Start();
    painting_ = true;
    aborted_ = false;
}

bool ScreenCanvas_t::EndPaint()
{
    painting_ = false;
    return std::exchange(aborted_, false);
}

void ScreenCanvas_t::CheckAbort()
{
    // A printout, or a drawing outside a paint, is never made obsolete by input.
    if (!painting_ || abortWatch_.GetElapsed() <= AbortAfterMilliseconds)
        return;
    HeldInput_t& input = window_.GetHeldInput();
    input.Poll();
    Scale_t& scale = GetScale();
    const auto abort = [this] {
        aborted_ = true;
        throw RenderAborted_t{};
    };
    if (const ToolIntf_t* tool = window_.GetTool(); tool && tool->AbortsRenderingOnClick()) {
        if (const auto* down = input.FindFirst(QEvent::MouseButtonPress, Qt::LeftButton)) {
            const auto* up = input.FindFirst(QEvent::MouseButtonRelease, Qt::LeftButton);
            if (up && up->timestamp > down->timestamp)
                abort();
        }
        if (input.FindFirst(QEvent::MouseButtonPress, Qt::RightButton) && scale.CanZoomOut())
            abort();
    }
    const auto* key = input.FindFirst(QEvent::KeyPress);
    if (!key)
        return;
    switch (key->key) {
    case Qt::Key_Control:
        // Held now, as far as the waiting input tells: the window system reports no state of a letter key.
        if (input.IsKeyHeld(Qt::Key_Control) && input.IsKeyHeld(Qt::Key_G))
            abort();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        abort();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // The main keyboard's plus key, unshifted.
        if (scale.CanZoomIn())
            abort();
        break;
    case Qt::Key_Minus:
        if (scale.CanZoomOut())
            abort();
        break;
    default:
        break;
    }
}

Window_t::Window_t(QWidget* parent, bool scrollBars) : Guarded_t(parent)
{
    setObjectName("mapWindow");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (scrollBars) {
        horizontal_ = new QScrollBar(Qt::Horizontal, this);
        vertical_ = new QScrollBar(Qt::Vertical, this);
        horizontal_->setObjectName("horizontalScroll");
        vertical_->setObjectName("verticalScroll");
        for (QScrollBar* bar : {horizontal_, vertical_}) {
            const Qt::Orientation orientation = bar->orientation();
            afx::Connect(*bar, &QScrollBar::actionTriggered, *this,
                         [this, orientation](int action) { OnScroll(orientation, action); });
            afx::Connect(*bar, &QScrollBar::sliderMoved, *this,
                         [this, orientation](int position) { OnThumbTrack(orientation, position); });
            afx::Connect(*bar, &QScrollBar::sliderReleased, *this,
                         [this, orientation] { OnThumbRelease(orientation); });
        }
    }
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(HoverRestMilliseconds);
    afx::Connect(hoverTimer_, &QTimer::timeout, *this, [this] { OnHover(); });
    mat::Units_t::Get().AddListener(this);
    ImageList_t::Instance().AddListener(this);
}

Window_t::~Window_t()
{
    mat::Units_t::Get().RemoveListener(this);
    ImageList_t::Instance().RemoveListener(this);
    try {
        if (display_ && attached_)
            collection_.RemoveDisplay(*display_);
        if (display_)
            StoreView();
    } catch (const glo::Exception_t& error) {
        win::DebugServer_t::Instance() << "map::Window_t: view not stored: " << error.GetMessage() << "\n";
    } catch (const std::exception& error) {
        // A library's message, narrow in UTF-8 as the log is.
        win::DebugServer_t::Instance() << "map::Window_t: view not stored: " << error.what() << "\n";
    }
}

void Window_t::OnUnitsChanged()
{
    afx::Post(*this, [this] { GetScale().SetTable(GetCurrentZoomTable()); });
}

void Window_t::OnImagesChanged()
{
    popups_.Clear();
    ClearResult();
}

void Window_t::Create()
{
    display_ = glo::MakeAuto<AfxDisplay_t>(*this);
    collection_.AddDisplay(*display_);
    attached_ = true;
    display_->Initialise(GetMapRect());
    display_->SetBackground(PlainBackgroundOf(palette()));
    CreateDisplayLayers();
    OnSize();
}

void Window_t::AttachDisplay()
{
    AfxDisplay_t& display = GetDisplay();
    if (!attached_)
        collection_.AddDisplay(display);
    attached_ = true;
    const gdi::RectF map = GetMapRect();
    display.SetScreenRect({0, 0, map.width, map.height});
}

void Window_t::DetachDisplay()
{
    AfxDisplay_t& display = GetDisplay();
    if (attached_)
        collection_.RemoveDisplay(display);
    attached_ = false;
    display.SetScreenRect({0, 0, 0, 0});
}

void Window_t::CreateDisplayLayers()
{
    display_->GetDisplayList().Add(glo::MakeAuto<SelectedFeatureLayer_t>(*this, GetProjector()));
}

AfxDisplay_t& Window_t::GetDisplay()
{
    return *display_;
}

const ProjectorIntf_t& Window_t::GetProjector() const
{
    return collection_.GetScale().GetProjector();
}

void Window_t::AddTool(ToolIntf_t& tool)
{
    tools_.push_back(&tool);
}

void Window_t::SetTool(ToolIntf_t* tool)
{
    if (tool == tool_)
        return;
    if (tool_ && (tool_->IsLeftButtonDown() || tool_->IsRightButtonDown()))
        return;
    DropPopups();
    if (tool_)
        tool_->Deactivate();
    tool_ = tool;
    if (tool_)
        tool_->Activate();
    UpdateCursor();
}

void Window_t::UpdateCursor()
{
    if (tool_)
        setCursor(tool_->GetCursor());
    else
        unsetCursor();
}

void Window_t::ZoomIn()
{
    if (!dragging_)
        GetScale().ZoomIn();
}

void Window_t::ZoomOut()
{
    if (!dragging_)
        GetScale().ZoomOut();
}

void Window_t::ZoomInFully()
{
    if (!dragging_)
        GetScale().ZoomInFully();
}

void Window_t::ZoomOutFully()
{
    if (dragging_)
        return;
    // With its base map open the product shows whole, and no wider; the null product has no box.
    if (const auto box = GetProductBox(); box && !box->IsEmpty()) {
        GetScale().ShowBox(*box);
        return;
    }
    GetScale().ZoomOutFully();
}

void Window_t::ShowBox(const geo::Box_t& box)
{
    if (!box.IsEmpty())
        GetScale().ShowBox(box);
}

void Window_t::SetCentre(const geo::Position_t& position)
{
    GetScale().SetCentre(position);
}

void Window_t::CentreOnPoint(const gdi::PointF& point)
{
    const gdi::PointF centre = GetProjector().GetScreenCentre();
    if (std::abs(point.x - centre.x) <= SameCentre && std::abs(point.y - centre.y) <= SameCentre) {
        update();
        return;
    }
    // ScreenToMap wraps the longitude into [-180, 180).
    SetCentre(GetProjector().ScreenToMap(point));
}

void Window_t::PanBy(const gdi::PointF& offset)
{
    const gdi::PointF centre = GetProjector().GetScreenCentre();
    CentreOnPoint({centre.x + offset.x, centre.y + offset.y});
}

bool Window_t::ScrollBy(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return false;
    CentreScreenOffset(dx, dy);
    return true;
}

int Window_t::GetHorizontalLineStep() const
{
    return static_cast<int>(GetProjector().GetScreenRect().width / LineStepDivisor);
}

int Window_t::GetVerticalLineStep() const
{
    return static_cast<int>(GetProjector().GetScreenRect().height / LineStepDivisor);
}

int Window_t::GetHorizontalPageStep() const
{
    return static_cast<int>(GetProjector().GetScreenRect().width * PageStepNumerator / PageStepDenominator);
}

int Window_t::GetVerticalPageStep() const
{
    return static_cast<int>(GetProjector().GetScreenRect().height * PageStepNumerator / PageStepDenominator);
}

void Window_t::CentreScreenOffset(float dx, float dy)
{
    const gdi::PointF centre = GetProjector().GetScreenCentre();
    GetScale().SetCentre(GetProjector().ScreenToMap({centre.x + dx, centre.y + dy}));
}

void Window_t::ChangeProduct(const tdb::Product_t& product, const std::wstring& prompt, const std::wstring& text)
{
    if (selection_.HasProduct() && selection_.GetProduct().GetProductId() == product.GetProductId())
        return;
    // A search result is a place of the product shown before.
    ClearResult();
    StoreView();
    SetProduct(product, prompt, text);
}

void Window_t::SetProduct(const tdb::Product_t& product, const std::wstring&, const std::wstring&)
{
    const std::uint32_t id = product.GetProductId();
    try {
        selection_.SelectProduct(id);
    } catch (const glo::Exception_t& error) {
        // The directory could not be read: the window shows no map, as with the null product.
        win::DebugServer_t::Instance() << "map::Window_t: product " << id << " not selected: " << error.GetMessage()
                                       << "\n";
    }
    glo::Optional_t<View_t> view;
    if (const auto stored = tdb::ProductSettings_t::Instance().GetMapView(id))
        view = View_t{stored->scale, stored->center, stored->angle};
    // The null product has no bounds to base its projection on; the view's own latitude serves.
    glo::Optional_t<double> referenceLatitude;
    if (id != 0)
        referenceLatitude = product.GetReferenceLatitude();
    collection_.SetProduct(id, view, referenceLatitude);
    // A product shown for the first time would keep the view of the one before, often a grey world with nothing of
    // it to see: it shows whole, unless the view is on something of the window's own. Until the window is shown at
    // its size, that waits.
    showWholeProduct_ = !view && id != 0;
    ShowWholeProduct();
}

void Window_t::ShowWholeProduct()
{
    if (!showWholeProduct_ || !display_ || !isVisible() || GetMapRect().IsEmpty())
        return;
    showWholeProduct_ = false;
    if (HoldsItsView())
        return;
    if (const auto box = GetProductBox(); box && !box->IsEmpty())
        GetScale().ShowBox(*box);
}

void Window_t::StoreView()
{
    if (!display_ || !selection_.HasProduct())
        return;
    const ProjectorIntf_t& projector = GetProjector();
    tdb::ProductSettings_t::Instance().SetMapView(selection_.GetProduct().GetProductId(), projector.GetCentre(),
                                                  projector.GetScale(), 0.0);
}

gdi::RectF Window_t::GetMapRect() const
{
    int width = this->width();
    int height = this->height();
    if (vertical_)
        width -= vertical_->sizeHint().width();
    if (horizontal_)
        height -= horizontal_->sizeHint().height();
    return {0, 0, static_cast<float>(std::max(width, 0)), static_cast<float>(std::max(height, 0))};
}

QSize Window_t::sizeHint() const
{
    return PreferredSize;
}

void Window_t::OnSize()
{
    const gdi::RectF rect = GetMapRect();
    if (rect.IsEmpty() || !display_)
        return;
    display_->SetScreenRect(rect);
    if (horizontal_) {
        const int barHeight = horizontal_->sizeHint().height();
        const int barWidth = vertical_->sizeHint().width();
        horizontal_->setGeometry(0, height() - barHeight, width() - barWidth, barHeight);
        vertical_->setGeometry(width() - barWidth, 0, barWidth, height() - barHeight);
        // Position 0 in the middle of a range as wide as the map.
        const int w = static_cast<int>(rect.width);
        const int h = static_cast<int>(rect.height);
        horizontal_->setRange(-(w / 2) - (w % 2), w / 2);
        vertical_->setRange(-(h / 2) - (h % 2), h / 2);
        // Qt moves the box by these steps before it reports the action; they only size the box, which goes back to
        // the middle after every request, and the map moves by the window's own steps (OnScroll).
        horizontal_->setSingleStep(std::max(w / LineStepDivisor, 1));
        vertical_->setSingleStep(std::max(h / LineStepDivisor, 1));
        horizontal_->setPageStep(std::max(w * PageStepNumerator / PageStepDenominator, 1));
        vertical_->setPageStep(std::max(h * PageStepNumerator / PageStepDenominator, 1));
        RecentreScrollBars();
    }
    ShowWholeProduct();
    OnSizeChanged();
}

void Window_t::RecentreScrollBars()
{
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        if (!bar)
            continue;
        const QSignalBlocker quiet{bar};
        bar->setValue(0);
    }
}

void Window_t::OnScroll(Qt::Orientation orientation, int action)
{
    const bool across = orientation == Qt::Horizontal;
    const auto line = static_cast<float>(across ? GetHorizontalLineStep() : GetVerticalLineStep());
    const auto page = static_cast<float>(across ? GetHorizontalPageStep() : GetVerticalPageStep());
    float step = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        step = -line;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        step = line;
        break;
    case QAbstractSlider::SliderPageStepSub:
        step = -page;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        step = page;
        break;
    default:
        return;
    }
    if (orientation == Qt::Horizontal)
        CentreScreenOffset(step, 0);
    else
        CentreScreenOffset(0, step);
    // The box goes back to the middle once Qt has moved it.
    afx::Post(*this, [this] { RecentreScrollBars(); });
}

void Window_t::OnThumbTrack(Qt::Orientation orientation, int position)
{
    int& last = orientation == Qt::Horizontal ? lastHorizontalThumb_ : lastVerticalThumb_;
    if (!dragging_) {
        // The first report of a drag only sets where it starts.
        lastHorizontalThumb_ = lastVerticalThumb_ = 0;
        last = position;
        dragging_ = true;
        return;
    }
    if (orientation == Qt::Horizontal)
        OnHorizontalThumbTrack(position);
    else
        OnVerticalThumbTrack(position);
    MoveByThumb(orientation, position);
}

void Window_t::MoveByThumb(Qt::Orientation orientation, int position)
{
    int& last = orientation == Qt::Horizontal ? lastHorizontalThumb_ : lastVerticalThumb_;
    const auto offset = static_cast<float>(position - last);
    last = position;
    if (orientation == Qt::Horizontal)
        CentreScreenOffset(offset, 0);
    else
        CentreScreenOffset(0, offset);
}

void Window_t::OnThumbRelease(Qt::Orientation orientation)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontal_ : vertical_;
    // A box let go where it was taken reports no track at all; then the last thumb position is one of an earlier
    // drag, and moving by the distance from it would jump the map.
    if (dragging_ && bar)
        MoveByThumb(orientation, bar->value());
    dragging_ = false;
    RecentreScrollBars();
}

gdi::PointF Window_t::PointForInput(const gdi::PointF& point)
{
    const auto& anchor = popups_.GetAnchor();
    if (!anchor)
        return point;
    // What the popups name is what the pointer stands on: the tool works there. They are drawn anew over what the
    // tool changes.
    popups_.InvalidateAll(*this);
    return *anchor;
}

void Window_t::OnLeftButtonDown(unsigned flags, const gdi::PointF& point)
{
    setFocus(Qt::MouseFocusReason);
    if (tool_)
        tool_->OnLeftButtonDown(flags, PointForInput(point));
}

void Window_t::OnLeftButtonUp(unsigned flags, const gdi::PointF& point)
{
    dragging_ = false;
    if (tool_)
        tool_->OnLeftButtonUp(flags, PointForInput(point));
}

void Window_t::OnRightButtonDown(unsigned flags, const gdi::PointF& point)
{
    setFocus(Qt::MouseFocusReason);
    if (tool_)
        tool_->OnRightButtonDown(flags, PointForInput(point));
}

void Window_t::OnMouseMove(unsigned flags, const gdi::PointF& point)
{
    if (!attached_ || !tool_)
        return;
    dragging_ = (flags & LeftButton) != 0 && tool_->IsLeftButtonDown();
    // Only a held button may change the map under the popups; a plain move keeps them as they are painted.
    const auto& anchor = popups_.GetAnchor();
    const gdi::PointF at = (flags & (LeftButton | RightButton)) != 0 ? PointForInput(point) : anchor ? *anchor : point;
    if (!entered_) {
        entered_ = true;
        tool_->OnMouseEnter(flags, at);
    } else {
        tool_->OnMouseMove(flags, at);
    }
}

void Window_t::paintEvent(QPaintEvent*)
{
    if (!display_)
        return;
    gdi::GdiPlusRenderer_t renderer{*this};
    if (horizontal_) {
        // The corner between the scroll bars.
        const QColor corner = palette().color(QPalette::Window);
        renderer.SetSolidBrush(gdi::Color{static_cast<std::uint32_t>(corner.rgba())});
        renderer.FillRectangle({static_cast<float>(vertical_->x()), static_cast<float>(horizontal_->y()),
                                static_cast<float>(vertical_->width()), static_cast<float>(horizontal_->height())});
    }
    if (GetMapRect().IsEmpty())
        return;
    auto& canvas = static_cast<ScreenCanvas_t&>(display_->GetCanvas());
    canvas.BeginPaint();
    try {
        Draw(renderer);
    } catch (...) {
        canvas.EndPaint();
        heldInput_.Release();
        throw;
    }
    const bool aborted = canvas.EndPaint();
    heldInput_.Release();
    // The popups lie on the window itself, and only a paint can show them, so a paint draws them over the map
    // rather than taking them away; a new view or scale, or input that moves the map, drops them (DropPopups).
    popups_.Paint(renderer);
    if (aborted)
        // What was abandoned is drawn again once the input that waited has had its turn.
        afx::Post(*this, [this] { update(); });
}

void Window_t::Draw(gdi::RenderIntf_t& renderer)
{
    if (attached_ && tool_)
        tool_->OnPaint();
    display_->Draw(renderer);
    if (attached_ && tool_)
        tool_->Draw(renderer, forcedPointer_ ? *forcedPointer_ : PointOf(mapFromGlobal(QCursor::pos()).toPointF()));
}

void Window_t::Print(QPainter& printer)
{
    // A device whose paint engine cannot draw an image scaled is the printer that cannot stretch a picture; a
    // painter not begun on a device has no engine to ask and is refused the same way, before anything is drawn.
    QPaintEngine* engine = printer.isActive() ? printer.paintEngine() : nullptr;
    if (!engine || !engine->hasFeature(QPaintEngine::PixmapTransform))
        throw StretchDibNotSupportedException_t{L"The printer cannot draw a scaled image"};
    const gdi::RectF rect = GetMapRect();
    const int width = static_cast<int>(rect.width);
    const int height = static_cast<int>(rect.height);
    // A map of no width or height has no scale to fit the page by: the division below would be by zero.
    if (!display_ || width <= 0 || height <= 0)
        throw UnknownPrintException_t{L"The map shows nothing to print"};

    // Drawn at the screen's density, so that the page is as sharp as the window.
    const qreal ratio = std::max(devicePixelRatioF(), 1.0);
    QImage image{static_cast<int>(width * ratio), static_cast<int>(height * ratio),
                 QImage::Format_ARGB32_Premultiplied};
    if (image.isNull())
        throw UnknownPrintException_t{L"No image of " + std::to_wstring(static_cast<int>(width * ratio)) + L" by " +
                                      std::to_wstring(static_cast<int>(height * ratio)) +
                                      L" pixels could be made to print"};
    image.setDevicePixelRatio(ratio);
    // A new image's pixels are undefined: it starts white, as the paper does, before the map covers it.
    image.fill(Qt::white);
    // The canvas draws its layers here and now, and a drawing outside a paint is never abandoned for waiting input
    // (ScreenCanvas_t::CheckAbort), so nothing needs holding while it draws. Draw leaves the popups out: they stay
    // off the page without being taken off the screen.
    try {
        gdi::GdiPlusRenderer_t renderer{image};
        Draw(renderer);
    } catch (const gdi::Exception_t& failure) {
        throw UnknownPrintException_t{L"The map could not be drawn to print: " + failure.GetMessage()};
    }

    QPaintDevice* page = printer.device();
    const QPointF origin = printer.transform().inverted().map(QPointF{0, 0});
    const double scale =
        std::min(static_cast<double>(page->height()) / height, static_cast<double>(page->width()) / width);
    const QRect target{static_cast<int>(origin.x()), static_cast<int>(origin.y()), static_cast<int>(scale * width),
                       static_cast<int>(scale * height)};
    printer.save();
    // Enlarged as a stretched picture is: each pixel of the map becomes a block of the page's, none blended with
    // its neighbours.
    printer.setRenderHint(QPainter::SmoothPixmapTransform, false);
    printer.drawImage(target, image);
    printer.setPen(QPen{Qt::black, 0});
    printer.setBrush(Qt::NoBrush);
    // The frame runs on the map's own outermost rows and columns, as the page's edge may follow right after them.
    printer.drawRect(target.adjusted(0, 0, -1, -1));
    printer.restore();
}

void Window_t::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && display_) {
        display_->SetBackground(PlainBackgroundOf(palette()));
        update();
    }
}

void Window_t::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize();
}

void Window_t::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OnSize();
}

void Window_t::mousePressEvent(QMouseEvent* event)
{
    const unsigned flags = FlagsOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDown(flags, PointOf(event->position()));
    else if (event->button() == Qt::RightButton)
        OnRightButtonDown(flags, PointOf(event->position()));
}

void Window_t::mouseReleaseEvent(QMouseEvent* event)
{
    const unsigned flags = FlagsOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLeftButtonUp(flags, PointOf(event->position()));
    else if (event->button() == Qt::RightButton)
        OnRightButtonUp(flags, PointOf(event->position()));
}

void Window_t::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!tool_)
        return;
    const unsigned flags = FlagsOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        tool_->OnLeftButtonDoubleClick(flags, PointForInput(PointOf(event->position())));
    else if (event->button() == Qt::RightButton)
        tool_->OnRightButtonDoubleClick(flags, PointForInput(PointOf(event->position())));
}

void Window_t::mouseMoveEvent(QMouseEvent* event)
{
    const gdi::PointF point = PointOf(event->position());
    if ((!popups_.IsEmpty() && popups_.IsOutside(point)) || dragging_)
        DropPopups();
    // The popups are looked for once the pointer has rested.
    pointer_ = point;
    hoverTimer_.start();
    OnMouseMove(FlagsOf(event->buttons(), event->modifiers()), point);
}

void Window_t::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hoverTimer_.stop();
    pointer_ = {};
    DropPopups();
    entered_ = false;
    // The feature menu takes the pointer while it is open; the tool still works at the place it was asked for.
    if (forcedPointer_)
        return;
    if (tool_)
        tool_->OnMouseLeave();
    if (dragging_) {
        // A drag that leaves the window ends where it stands.
        dragging_ = false;
        SetCentre(GetProjector().GetCentre());
    }
}

void Window_t::wheelEvent(QWheelEvent* event)
{
    // Qt brings the sideways wheel and the start and end of a touchpad's scroll as wheel events too; only the
    // turns of the wheel itself zoom. A turn that reports no movement still zooms out.
    const QPoint delta = event->angleDelta();
    const bool sideways = delta.y() == 0 && delta.x() != 0;
    const bool scrollEdge = event->phase() == Qt::ScrollBegin || event->phase() == Qt::ScrollEnd;
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) || sideways || scrollEdge) {
        event->ignore();
        return;
    }
    const geo::Position_t position = GetProjector().ScreenToMap(PointOf(event->position()));
    // One step for each report of the wheel, whatever its size.
    if (delta.y() <= 0)
        GetScale().ZoomOutAbout(position);
    else
        GetScale().ZoomInAbout(position);
    event->accept();
}

void Window_t::keyPressEvent(QKeyEvent* event)
{
    const auto lineX = static_cast<float>(GetHorizontalLineStep());
    const auto lineY = static_cast<float>(GetVerticalLineStep());
    const auto pageX = static_cast<float>(GetHorizontalPageStep());
    const auto pageY = static_cast<float>(GetVerticalPageStep());
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Up:
        ScrollBy(0, control ? -pageY : -lineY);
        break;
    case Qt::Key_Down:
        ScrollBy(0, control ? pageY : lineY);
        break;
    case Qt::Key_Left:
        ScrollBy(control ? -pageX : -lineX, 0);
        break;
    case Qt::Key_Right:
        ScrollBy(control ? pageX : lineX, 0);
        break;
    case Qt::Key_PageUp:
        ScrollBy(0, -pageY);
        break;
    case Qt::Key_PageDown:
        ScrollBy(0, pageY);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        control ? ZoomInFully() : ZoomIn();
        break;
    case Qt::Key_Minus:
        control ? ZoomOutFully() : ZoomOut();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Window_t::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void Window_t::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace map
