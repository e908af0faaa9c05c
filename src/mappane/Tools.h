#pragma once

#include "gdi_intf/Geometry.h"
#include "glo/AutoPtr.h"

#include <QCursor>

#include <string>

class QAction;

namespace gdi {
class RenderIntf_t;
}

// What the mouse does in a map window. The window keeps one current tool and hands it every mouse event with the
// key flags below and the pointer in float pixels of its client area. Tools are owned by whoever made them, and
// must outlive their window's use of them.
namespace map {

class Window_t;

/// The key flags of a mouse event.
enum MouseFlags_t : unsigned {
    LeftButton = 1,
    RightButton = 2,
    ShiftKey = 4,
    ControlKey = 8,
};

class ToolIntf_t {
public:
    virtual ~ToolIntf_t() = default;

    virtual bool IsActive() const = 0;
    /// The tool has become the window's current tool.
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    /// Takes the tool up again after `Suspend`.
    virtual void Reactivate() = 0;
    /// Puts the tool aside for a while, as if another had become current.
    virtual void Suspend() = 0;

    /// The cursor while the pointer is over the map.
    virtual QCursor GetCursor() const = 0;

    virtual bool IsLeftButtonDown() const = 0;
    virtual bool IsRightButtonDown() const = 0;
    virtual bool IsMouseInside() const = 0;

    virtual void OnLeftButtonDown(unsigned flags, const gdi::PointF& point) = 0;
    virtual void OnLeftButtonUp(unsigned flags, const gdi::PointF& point) = 0;
    virtual void OnLeftButtonDoubleClick(unsigned flags, const gdi::PointF& point) = 0;
    virtual void OnRightButtonDown(unsigned flags, const gdi::PointF& point) = 0;
    virtual void OnRightButtonUp(unsigned flags, const gdi::PointF& point) = 0;
    virtual void OnRightButtonDoubleClick(unsigned flags, const gdi::PointF& point) = 0;
    /// Forgets a right press that the window handled by itself.
    virtual void CancelRightButton() = 0;
    virtual void OnMouseEnter(unsigned flags, const gdi::PointF& point) = 0;
    virtual void OnMouseMove(unsigned flags, const gdi::PointF& point) = 0;
    virtual void OnMouseLeave() = 0;

    /// Spare hooks for a derived tool, given the key flags and a pointer position as the mouse handlers are. The
    /// window calls none of them.
    virtual void ReservedHook1(unsigned flags, float x, float y) = 0;
    virtual void ReservedHook2(unsigned flags, float x, float y) = 0;
    virtual void ReservedHook3() = 0;
    virtual int ReservedQuery() const = 0;
    /// A text that the tool may give of itself.
    virtual std::wstring GetText() const = 0;
    /// The flag that the tool was made with.
    virtual bool GetCreationFlag() const = 0;

    /// Whether a click should abandon a drawing of the map in progress.
    virtual bool AbortsRenderingOnClick() const = 0;
    /// Whether the tool holds the mouse for a drag of its own.
    virtual bool IsCapturing() const = 0;
    virtual bool AllowsHoverPopups() const = 0;
    /// Sets the state of one of the window's feature commands as the window offers it.
    virtual void OnUpdateCommandUI(QAction& command) const = 0;

    /// Before the window paints the map.
    virtual void OnPaint() = 0;
    /// After the map, over it, with the pointer's place: what the tool shows of itself.
    virtual void Draw(gdi::RenderIntf_t& renderer, const gdi::PointF& pointer) = 0;
};

/// Keeps the states of the buttons and of the pointer; a tool derives from it and adds what its buttons do.
class Tool_t : public ToolIntf_t {
public:
    Tool_t(QCursor cursor, bool creationFlag) : cursor_(std::move(cursor)), creationFlag_(creationFlag) {}

    bool IsActive() const override { return active_; }
    void Activate() override { active_ = true; }
    void Deactivate() override { active_ = false; }
    void Reactivate() override { Activate(); }
    void Suspend() override { Deactivate(); }
    QCursor GetCursor() const override { return cursor_; }
    bool IsLeftButtonDown() const override { return leftDown_; }
    bool IsRightButtonDown() const override { return rightDown_; }
    bool IsMouseInside() const override { return inside_; }

    void OnLeftButtonDown(unsigned, const gdi::PointF&) override { leftDown_ = true; }
    void OnLeftButtonUp(unsigned, const gdi::PointF&) override { leftDown_ = false; }
    void OnLeftButtonDoubleClick(unsigned, const gdi::PointF&) override {}
    void OnRightButtonDown(unsigned, const gdi::PointF&) override { rightDown_ = true; }
    void OnRightButtonUp(unsigned, const gdi::PointF&) override { rightDown_ = false; }
    void OnRightButtonDoubleClick(unsigned, const gdi::PointF&) override {}
    void CancelRightButton() override { rightDown_ = false; }
    void OnMouseEnter(unsigned, const gdi::PointF&) override { inside_ = true; }
    /// Brings the recorded buttons in line with the flags, without calling the button handlers: a release outside
    /// the window is only noticed here.
    void OnMouseMove(unsigned flags, const gdi::PointF& point) override;
    void OnMouseLeave() override { leftDown_ = rightDown_ = inside_ = false; }

    void ReservedHook1(unsigned, float, float) override {}
    void ReservedHook2(unsigned, float, float) override {}
    void ReservedHook3() override {}
    int ReservedQuery() const override { return 0; }
    std::wstring GetText() const override { return {}; }
    bool GetCreationFlag() const override { return creationFlag_; }

    bool AbortsRenderingOnClick() const override { return false; }
    bool IsCapturing() const override { return false; }
    bool AllowsHoverPopups() const override { return true; }
    /// Enables the command.
    void OnUpdateCommandUI(QAction& command) const override;
    void OnPaint() override {}
    void Draw(gdi::RenderIntf_t&, const gdi::PointF&) override {}

protected:
    void ClearButtons() { leftDown_ = rightDown_ = false; }

private:
    QCursor cursor_;
    bool active_ = false;
    bool leftDown_ = false;
    bool rightDown_ = false;
    bool creationFlag_;
    bool inside_ = false;
};

/// Drags the map with the left button.
class Hand_t : public Tool_t {
public:
    explicit Hand_t(Window_t& window);

    QCursor GetCursor() const override;
    void OnLeftButtonDown(unsigned flags, const gdi::PointF& point) override;
    void OnLeftButtonUp(unsigned flags, const gdi::PointF& point) override;
    void OnMouseMove(unsigned flags, const gdi::PointF& point) override;

private:
    void PanTo(const gdi::PointF& point);

    Window_t& window_;
    gdi::PointF last_;
};

/// The rectangle that the zoom tool spans from the press to the pointer, drawn over the map after each paint.
class ZoomBox_t {
public:
    static constexpr float BorderWidth = 2;

    /// Starts and ends at the point.
    ZoomBox_t(Window_t& window, const gdi::PointF& start);

    /// Kept within the client area, `BorderWidth` inside its edges. The caller asks for the repaint that shows it.
    void SetEnd(const gdi::PointF& end);
    gdi::RectF GetRect() const;
    void Draw(gdi::RenderIntf_t& renderer) const;

private:
    Window_t& window_;
    gdi::PointF start_;
    gdi::PointF end_;
};

/// Zooms to a rectangle drawn with the left button, in by a step on a click (only centres with Control), and out by
/// a step on a right release.
class Zoomer_t : public Tool_t {
public:
    /// A drag up to this many pixels wide and high is a click.
    static constexpr float ClickSize = 10;

    explicit Zoomer_t(Window_t& window);

    void OnLeftButtonDown(unsigned flags, const gdi::PointF& point) override;
    void OnLeftButtonUp(unsigned flags, const gdi::PointF& point) override;
    void OnRightButtonUp(unsigned flags, const gdi::PointF& point) override;
    void OnMouseMove(unsigned flags, const gdi::PointF& point) override;
    bool AbortsRenderingOnClick() const override { return true; }
    bool IsCapturing() const override { return box_.Get() != nullptr; }
    void Draw(gdi::RenderIntf_t& renderer, const gdi::PointF& pointer) override;

    const ZoomBox_t* GetBox() const { return box_.Get(); }

private:
    /// The pointer taken to the map and back.
    gdi::PointF OnTheMap(const gdi::PointF& pointer) const;

    Window_t& window_;
    glo::AutoPtr_t<ZoomBox_t> box_;
};

/// The cursors of the map's tools, drawn for this program.
QCursor ZoomCursor();
QCursor CoursePointCursor();

} // namespace map
