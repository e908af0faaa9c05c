#pragma once

#include <QObject>
#include <QUrl>

namespace afx::testing {

/// Stands in for the desktop's web browser: QDesktopServices hands it the links that it would open, by the name of
/// its slot.
class Browser_t : public QObject {
    Q_OBJECT

public:
    QUrl opened;

public slots:
    void Open(const QUrl& url) { opened = url; }
};

} // namespace afx::testing
