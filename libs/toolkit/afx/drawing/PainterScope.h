#pragma once

#include <QPainter>

namespace afx {

/// Puts the painter's pen, brush, font, clip and transform back as they were when the scope ends.
class ObjectSelector_t {
public:
    explicit ObjectSelector_t(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~ObjectSelector_t() { painter_.restore(); }
    ObjectSelector_t(const ObjectSelector_t&) = delete;
    ObjectSelector_t& operator=(const ObjectSelector_t&) = delete;

private:
    QPainter& painter_;
};

/// Also narrows the clip to a rectangle for the scope.
class Clipper_t : public ObjectSelector_t {
public:
    Clipper_t(QPainter& painter, const QRect& rect) : ObjectSelector_t(painter)
    {
        painter.setClipRect(rect, Qt::IntersectClip);
    }
};

} // namespace afx
