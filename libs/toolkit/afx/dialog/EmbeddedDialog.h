#pragma once

#include "afx/core/Guard.h"
#include "afx/dialog/Layout.h"

#include <QWidget>

namespace afx {

/// A panel with a form of its own, which its owner places in a larger form like any control.
class EmbeddedDialog_t : public Guarded_t<QWidget> {
public:
    explicit EmbeddedDialog_t(const char* name);

    /// Runs OnInitDialog. The owner calls it once the panel has what it is to show.
    void Create();
    bool IsCreated() const { return created_; }

protected:
    /// Call once, from the constructor.
    void SetForm(const Item_t& form, Margins_t margins = Margins_t::None);

    virtual void OnInitDialog() {}

private:
    bool created_ = false;
};

} // namespace afx
