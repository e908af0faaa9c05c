#pragma once

#include <QBasicTimer>
#include <QProgressBar>

namespace tui {

/// A bar of moving stripes, for an operation of unknown length. Qt's own busy bar cannot be made to stand still.
class IndefiniteProgressCtrl_t : public QProgressBar {
public:
    explicit IndefiniteProgressCtrl_t(const char* name);

    bool IsRunning() const { return running_; }
    void SetRunning(bool running) { running_ = running; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QBasicTimer timer_;
    int offset_ = 0;
    bool running_ = true;
};

} // namespace tui
