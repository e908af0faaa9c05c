/*
 * Names the panel, lays out its form and starts its initialisation.
 */
#include "afx/dialog/EmbeddedDialog.h"

namespace afx {

EmbeddedDialog_t::EmbeddedDialog_t(const char* name)
{
    setObjectName(name);
}

void EmbeddedDialog_t::Create()
{
    // Set first, so that IsCreated is already true inside OnInitDialog.
    created_ = true;
    OnInitDialog();
}

void EmbeddedDialog_t::SetForm(const Item_t& form, Margins_t margins)
{
    LayOut(*this, form, margins);
}

} // namespace afx
