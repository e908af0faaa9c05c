#pragma once

#include "gdi_intf/LogFont.h"
#include "glo/ThreadSafety.h"

#include <set>

namespace map {

/// Hears that the user chose another map font.
class FontListener_t {
public:
    virtual ~FontListener_t() = default;
    virtual void OnFontChanged() = 0;
};

/// The font of map labels, kept in the settings value "MapFont". Every label font is this one at the size of its
/// label kind. Any thread may read it; listeners hear of a change on the thread that made it.
class MapFont_t {
public:
    static MapFont_t& Instance();

    /// The stored font; a sans-serif face of 13 pixels when none is stored, or when the stored one has a size, slant,
    /// weight or name that no chosen font has.
    gdi::LogFont_t Get() const;
    /// Stores the font and tells the listeners when it differs.
    void Set(const gdi::LogFont_t& font);

    /// Asserts a listener; listeners are not owned.
    void AddListener(FontListener_t* listener);
    void RemoveListener(FontListener_t* listener);

    static gdi::LogFont_t GetDefault();

private:
    MapFont_t() = default;

    mutable glo::Mutex_t mutex_;
    std::set<FontListener_t*> listeners_ GLO_GUARDED_BY(mutex_);
};

} // namespace map
