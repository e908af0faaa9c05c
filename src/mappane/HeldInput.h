#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace map {

/// What the window system has queued while the user-interface thread draws a map, read without handing it to
/// anyone. Qt keeps its queue to itself, so a poll lets the event loop run once with this object filtering every
/// event: input and what would change or paint a window are kept back, in their order, and the timers that fall due
/// wait for their next turn. `Release` hands the kept events back in their order, so that nothing the user did is
/// lost, and asks again for the paints that were kept back. Posted calls still run during a poll.
/// User-interface thread only.
class HeldInput_t : public QObject {
public:
    /// One kept key or mouse event that concerns the watched window.
    struct Input_t {
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button = Qt::NoButton;
        /// The window system's time of the event, in milliseconds.
        quint64 timestamp = 0;
    };

    /// Watches the input of `window`: mouse events over it and keys while it has the focus.
    explicit HeldInput_t(QWidget& window);
    ~HeldInput_t() override;
    HeldInput_t(const HeldInput_t&) = delete;
    HeldInput_t& operator=(const HeldInput_t&) = delete;

    /// Lets what is queued arrive and keeps it. A poll from within a poll does nothing.
    void Poll();
    /// Hands back all that was kept, in its order, and asks again for the paints kept back.
    void Release();

    /// The first kept event of the type and, for mouse events, the button; none when there is none.
    const Input_t* FindFirst(QEvent::Type type, Qt::MouseButton button = Qt::NoButton) const;
    /// Whether the kept events leave the key down: its last press was not followed by its release.
    bool IsKeyHeld(int key) const;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void Record(QObject* receiver, const QEvent& event);
    bool Concerns(QObject* receiver, const QEvent& event) const;

    struct Kept_t {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    QWidget& window_;
    bool polling_ = false;
    std::vector<Kept_t> kept_;
    std::vector<Input_t> inputs_;
    QList<QPointer<QObject>> repaints_;
};

} // namespace map
