#include "ogl/RenderContext.h"

#include "glo/GlobalLock.h"
#include "glo/Registry.h"
#include "ogl/TextureSizeRule.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace ogl {
namespace {

// Without powers of two no surface is smaller than this, and one that is too small grows with room to spare.
constexpr int MinimumSide = 256;
constexpr int GrowthMargin = 10;

/// A side beyond this can make no surface, so asking for it fails as asking for any side too large does.
constexpr unsigned LargestSide = 1U << 30;

int ToSide(unsigned wanted)
{
    return static_cast<int>(std::min(wanted, LargestSide));
}

int FirstSide(int wanted, bool powerOfTwo)
{
    if (powerOfTwo)
        return TextureSizeRule_t::NextPowerOfTwo(wanted);
    return wanted >= MinimumSide ? wanted : MinimumSide;
}

int GrownSide(int current, int wanted, bool powerOfTwo)
{
    if (powerOfTwo)
        return TextureSizeRule_t::NextPowerOfTwo(std::max(current, wanted));
    return std::max(current, wanted + GrowthMargin);
}

void MakeSurface(RenderSlot_t& slot, int width, int height)
{
    slot.pixels.Reset();
    slot.renderer.Reset();
    slot.surface.Reset();
    auto surface = glo::MakeAuto<gdi::DibSection_t>(width, height);
    slot.renderer = glo::MakeAuto<agg::Renderer_t>(*surface);
    slot.surface = std::move(surface);
}

/// The contexts that exist, so that a thread that ends lets go of its slots in those alone.
glo::Registry_t<RenderContext_t>& Live()
{
    // Never destroyed: a thread that ends while the program exits, after the statics made later than its own
    // have gone, still takes its entry out.
    static auto* const live = new glo::Registry_t<RenderContext_t>;
    return *live;
}

/// The contexts in which the calling thread has a slot. When the thread ends, its slots in those that still exist go.
struct ThreadSlots_t {
    ThreadSlots_t() = default;
    ThreadSlots_t(const ThreadSlots_t&) = delete;
    ThreadSlots_t& operator=(const ThreadSlots_t&) = delete;
    ~ThreadSlots_t()
    {
        auto& live = Live();
        const auto guard = live.Lock();
        for (RenderContext_t* context : contexts)
            if (live.GetObjects().contains(context))
                context->ReleaseSlot(std::this_thread::get_id());
    }

    std::vector<RenderContext_t*> contexts;
};

} // namespace

RenderContext_t& RenderContext_t::Instance()
{
    std::lock_guard lock(glo::GetGlobalLock());
    static RenderContext_t context(TextureSizeRule_t::Instance().NeedsPowerOfTwo());
    return context;
}

RenderContext_t::RenderContext_t(bool powerOfTwo) : powerOfTwo_(powerOfTwo)
{
    Live().Add(*this);
}

RenderContext_t::~RenderContext_t()
{
    Live().Remove(*this);
    Clear();
}

RenderSlot_t& RenderContext_t::GetSlot()
{
    const glo::Lock_t lock{lock_};
    auto& slot = slots_[std::this_thread::get_id()];
    if (!slot) {
        thread_local ThreadSlots_t threadSlots;
        if (std::ranges::find(threadSlots.contexts, this) == threadSlots.contexts.end())
            threadSlots.contexts.push_back(this);
        slot = glo::MakeAuto<RenderSlot_t>();
    }
    return *slot;
}

agg::Renderer_t& RenderContext_t::GetRenderer(unsigned width, unsigned height)
{
    RenderSlot_t& slot = GetSlot();
    const int wantedWidth = ToSide(width);
    const int wantedHeight = ToSide(height);
    if (slot.surface && wantedWidth <= slot.surface->GetWidth() && wantedHeight <= slot.surface->GetHeight()) {
        if (wantedWidth != slot.requestedWidth || wantedHeight != slot.requestedHeight) {
            slot.pixels.Reset();
            slot.requestedWidth = wantedWidth;
            slot.requestedHeight = wantedHeight;
        }
        slot.renderer->SetTextAntiAlias();
        return *slot.renderer;
    }

    const bool grow = slot.surface != nullptr;
    const int newWidth =
        grow ? GrownSide(slot.surface->GetWidth(), wantedWidth, powerOfTwo_) : FirstSide(wantedWidth, powerOfTwo_);
    const int newHeight =
        grow ? GrownSide(slot.surface->GetHeight(), wantedHeight, powerOfTwo_) : FirstSide(wantedHeight, powerOfTwo_);
    MakeSurface(slot, newWidth, newHeight);
    slot.renderer->SetTextAntiAlias();
    slot.requestedWidth = wantedWidth;
    slot.requestedHeight = wantedHeight;
    return *slot.renderer;
}

agg::Renderer_t& RenderContext_t::GetDefaultRenderer()
{
    RenderSlot_t& slot = GetSlot();
    if (!slot.surface) {
        MakeSurface(slot, MinimumSide, MinimumSide);
        slot.renderer->SetTextAntiAlias();
        slot.requestedWidth = 0;
        slot.requestedHeight = 0;
    }
    return *slot.renderer;
}

glo::AutoPtr_t<gdi::DibSection_t> RenderContext_t::CopyImage()
{
    RenderSlot_t& slot = GetSlot();
    if (!slot.surface)
        return nullptr;
    const Area_t area = GetArea(slot);
    // A requested area without pixels, as the default renderer's, copies into an empty image: a DIB section cannot
    // be made with a side of 0.
    if (area.width <= 0 || area.height <= 0)
        return glo::MakeAuto<gdi::DibSection_t>();
    auto image = glo::MakeAuto<gdi::DibSection_t>(area.width, area.height);
    image->CopyRect(0, 0, area.width, area.height, *slot.surface, 0, 0);
    return image;
}

const gdi::BitmapData_t& RenderContext_t::GetPixels()
{
    RenderSlot_t& slot = GetSlot();
    if (!slot.pixels) {
        glo::Assert(slot.surface != nullptr);
        const Area_t area = GetArea(slot);
        slot.pixels = gdi::MakeBitmapData(
            *slot.surface, gdi::RectF{0, 0, static_cast<float>(area.width), static_cast<float>(area.height)});
    }
    return *slot.pixels;
}

void RenderContext_t::Clear()
{
    const glo::Lock_t lock{lock_};
    for (auto& [thread, slot] : slots_) {
        try {
            slot.Reset();
        } catch (...) {
            // One slot that fails to end must not keep the others alive.
        }
    }
    slots_.clear();
}

void RenderContext_t::ReleaseSlot(std::thread::id thread)
{
    glo::AutoPtr_t<RenderSlot_t> slot;
    {
        const glo::Lock_t lock{lock_};
        const auto found = slots_.find(thread);
        if (found == slots_.end())
            return;
        slot = std::move(found->second);
        slots_.erase(found);
    }
    // The surface ends outside the lock.
}

RenderContext_t::Area_t RenderContext_t::GetArea(const RenderSlot_t& slot) const
{
    if (!powerOfTwo_)
        return {slot.requestedWidth, slot.requestedHeight};
    return {TextureSizeRule_t::NextPowerOfTwo(slot.requestedWidth),
            TextureSizeRule_t::NextPowerOfTwo(slot.requestedHeight)};
}

} // namespace ogl
