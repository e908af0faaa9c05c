#pragma once

#include "gdi/DibSection.h"
#include "gdi_intf/Geometry.h"
#include "gdi_intf/LogFont.h"
#include "geo/Position.h"
#include "glo/AutoPtr.h"
#include "ogl/Billboard.h"

#include <cstdint>
#include <string>

namespace map {
class FeatureRecord_t;
class FontCache_t;
} // namespace map

namespace ogl {

/// The fonts of map label texts, by the label's record. The map's font cache gives them; tests give a table.
class LabelFontsIntf_t {
public:
    virtual ~LabelFontsIntf_t() = default;
    virtual gdi::LogFont_t GetFont(const map::FeatureRecord_t& record) const = 0;
};

/// The label fonts of a map's font cache, by the size code and kind of each record. The cache must outlive it and
/// belongs to the thread that uses it.
class FontCacheFonts_t : public LabelFontsIntf_t {
public:
    explicit FontCacheFonts_t(map::FontCache_t& cache) : cache_(cache) {}
    gdi::LogFont_t GetFont(const map::FeatureRecord_t& record) const override;

private:
    map::FontCache_t& cache_;
};

/// The size of a road shield around a text `textWidth` pixels wide: 32 x 32, wider for texts of more than 26
/// pixels; nothing for a plain text label (kind 1).
gdi::SizeF ShieldSize(float textWidth, std::int32_t labelKind);

/// The billboard of one label that the map's labeler placed: its text with a white halo, or its text on the road
/// shield of its kind, facing the viewer with its middle at the label's place. Labels order by their two keys.
class MapLabel_t : public Billboard_t {
public:
    /// No picture yet, and keys 0.
    MapLabel_t(const Scale_t& view, double scaleValue, const Vector3_t& position, const Vector3_t& rotation);

    /// Takes the keys and paints the picture on the calling thread's surface of the render context. A label of
    /// kind 8 gets no picture and is never drawn.
    void SetLabel(map::FeatureRecord_t& record, const LabelFontsIntf_t& fonts);

    std::int32_t GetFirstKey() const { return firstKey_; }
    std::int32_t GetSecondKey() const { return secondKey_; }
    const gdi::DibSection_t* GetImage() const { return image_.Get(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    /// By the first key, then the second, as signed numbers. Records without an id (first key 0) name no feature, so
    /// such labels are told apart by their map position and text as well, as the map's labeler tells them apart.
    friend bool operator<(const MapLabel_t& a, const MapLabel_t& b);

protected:
    void CreateTexture() override;

private:
    void PaintText(const std::wstring& text, const gdi::LogFont_t& font, gdi::Color color);
    void PaintShield(const std::wstring& text, const gdi::LogFont_t& font, std::int32_t kind, gdi::Color textColor);

    std::int32_t firstKey_ = 0;
    std::int32_t secondKey_ = 0;
    geo::Position_t mapPosition_;
    std::wstring text_;
    glo::AutoPtr_t<gdi::DibSection_t> image_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace ogl
