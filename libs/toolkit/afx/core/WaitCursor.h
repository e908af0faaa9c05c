#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace afx {

/// Shows the busy cursor while it lives.
class WaitCursor_t {
public:
    WaitCursor_t() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor_t() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor_t(const WaitCursor_t&) = delete;
    WaitCursor_t& operator=(const WaitCursor_t&) = delete;
};

} // namespace afx
