#pragma once

#include "gdi/Descriptors.h"
#include "gdi/DibSection.h"
#include "gdi_intf/LogFont.h"
#include "glo/Exception.h"
#include "glo/NonCopyable.h"
#include "glo/SmartPtr.h"
#include "map/Looks.h"
#include "map/MapFont.h"
#include "map/Scale.h"
#include "tdb/ProductSelection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace gdi {
class RenderIntf_t;
}

// The pens, brushes, fonts and pictures with which map features are drawn. The numbered styles and the pictures
// are process-wide and built once, under the process-wide lock by the tile workers before they render, and only
// read afterwards; each render has caches of its own over them, so that a pen or brush is made once per render.
namespace map {

/// The map's pattern pictures by resource number, decoded once and shared without counting: pen patterns,
/// area textures and topmarks. Any thread may read them once built.
class MapImages_t {
public:
    static const MapImages_t& Instance();
    /// Null for a number that has no picture.
    const gdi::DibSection_t* Find(std::uint32_t resource) const;

private:
    MapImages_t();
    std::map<std::uint32_t, gdi::DibSection_t> images_;
};

/// The width factor of lines at a scale in semicircles per pixel: 1 / (log2 s / log2 826)^2, within 0.25 and 3.
float LineWidthFactor(double scale);

/// The pens of map lines: the numbered pens (`Pen`), some of whose widths follow the scale, and the product's own
/// pens stored under a key of the feature's type. One render's thread.
class PenCache_t : public tdb::ProductSelectionListener_t, public ScaleListener_t, glo::NonCopyable_t {
public:
    /// (type, subtype, variant).
    using CustomKey_t = std::tuple<std::uint16_t, std::uint8_t, std::uint8_t>;

    /// Neither is owned; the selection may be null. `force` keeps the fine-scale flag on.
    PenCache_t(tdb::ProductSelection_t* selection, Scale_t* scale, double scaleValue, bool force);
    ~PenCache_t() override;

    /// Asserts a style from 0 to 98.
    const glo::SmartPtr_t<gdi::PenDescriptor_t>& GetPen(int style);
    const glo::SmartPtr_t<gdi::PenDescriptor_t>& GetPen(Pen pen) { return GetPen(static_cast<int>(pen)); }
    /// Null when none is stored.
    const glo::SmartPtr_t<gdi::PenDescriptor_t>* FindCustomPen(const CustomKey_t& key) const;
    const glo::SmartPtr_t<gdi::PenDescriptor_t>& AddCustomPen(const CustomKey_t& key,
                                                              glo::SmartPtr_t<gdi::PenDescriptor_t> pen);

    bool IsFineScale() const { return fineScale_; }
    float GetWidthFactor() const { return widthFactor_; }
    /// Whether the style's width follows the scale.
    static bool IsScaling(int style);

    void OnProductSelectionChanged() override { custom_.clear(); }
    void OnScaleChanged() override {}
    void OnViewChanged(const View_t& view) override;

private:
    void SetScale(double scaleValue);

    tdb::ProductSelection_t* selection_;
    Scale_t* scale_;
    std::map<int, glo::SmartPtr_t<gdi::PenDescriptor_t>> styles_;
    std::map<CustomKey_t, glo::SmartPtr_t<gdi::PenDescriptor_t>> custom_;
    float widthFactor_ = 1;
    bool fineScale_ = false;
    bool forced_ = false;
};

/// The brushes of map areas: the numbered brushes of colours and textures (`Brush`), and the product's own brushes.
/// No brush follows the scale, so the cache neither keeps a scale nor listens to one.
class BrushCache_t : public tdb::ProductSelectionListener_t, glo::NonCopyable_t {
public:
    using CustomKey_t = std::pair<std::uint16_t, std::uint8_t>;

    explicit BrushCache_t(tdb::ProductSelection_t* selection);
    ~BrushCache_t() override;

    /// Asserts a style from 0 to 84.
    const glo::SmartPtr_t<gdi::BrushDescriptor_t>& GetBrush(int style);
    const glo::SmartPtr_t<gdi::BrushDescriptor_t>& GetBrush(Brush brush) { return GetBrush(static_cast<int>(brush)); }
    const glo::SmartPtr_t<gdi::BrushDescriptor_t>* FindCustomBrush(const CustomKey_t& key) const;
    const glo::SmartPtr_t<gdi::BrushDescriptor_t>& AddCustomBrush(const CustomKey_t& key,
                                                                  glo::SmartPtr_t<gdi::BrushDescriptor_t> brush);

    void OnProductSelectionChanged() override { custom_.clear(); }

private:
    tdb::ProductSelection_t* selection_;
    std::map<int, glo::SmartPtr_t<gdi::BrushDescriptor_t>> styles_;
    std::map<CustomKey_t, glo::SmartPtr_t<gdi::BrushDescriptor_t>> custom_;
};

/// A topmark code that has no picture.
GLO_EXCEPTION(ImageNotFoundException_t, glo::Exception_t);

/// The pictures of marine topmarks by the code that chart data gives, 36 by 39 pixels.
class TopmarkCache_t : glo::NonCopyable_t {
public:
    static const TopmarkCache_t& Instance();
    /// Of the code's low 8 bits; throws `ImageNotFoundException_t` when there is none.
    const gdi::DibSection_t& GetImage(std::uint32_t code) const;
    bool HasImage(std::uint32_t code) const;

private:
    TopmarkCache_t();
    std::map<std::uint8_t, const gdi::DibSection_t*> images_;
};

/// The fonts of label texts, all made from the map font at the size of their label kind, with the sizes of the
/// characters measured in each. One thread: its owner's.
class FontCache_t : public tdb::ProductSelectionListener_t, public FontListener_t, glo::NonCopyable_t {
public:
    static constexpr std::uint32_t SizedKind = 16;

    /// The selection may be null.
    explicit FontCache_t(tdb::ProductSelection_t* selection);
    ~FontCache_t() override;

    /// The font of a label of this size code and kind; valid until a notification drops it. Asserts a kind from
    /// 0 to 16.
    const gdi::LogFont_t& GetFont(std::uint32_t sizeCode, std::uint32_t labelKind);
    /// The width and height of the text in that font, measuring each character once per font.
    gdi::SizeF MeasureText(const std::wstring& text, std::uint32_t sizeCode, std::uint32_t labelKind,
                           gdi::RenderIntf_t& renderer);

    void OnProductSelectionChanged() override;
    void OnFontChanged() override;

private:
    using Glyphs_t = std::map<wchar_t, gdi::SizeF>;

    tdb::ProductSelection_t* selection_;
    std::map<std::uint32_t, std::unique_ptr<gdi::LogFont_t>> kindFonts_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<gdi::LogFont_t>> sizedFonts_;
    gdi::LogFont_t base_;
    std::map<const gdi::LogFont_t*, Glyphs_t> glyphs_;
};

/// Builds the process-wide tables and pictures that rendering reads, so that no two threads build one at once.
/// The tile workers call it under the process-wide lock before their first job.
void CreateSharedRenderObjects();

} // namespace map
