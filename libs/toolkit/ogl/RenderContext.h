#pragma once

#include "gdi/DibSection.h"
#include "gdi/agg/Renderer.h"
#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/ThreadSafety.h"

#include <map>
#include <thread>

namespace ogl {

/// One thread's drawing surface for the pictures of billboards. The surface only grows; the requested size is that
/// of the last drawing asked for, at the surface's top left.
struct RenderSlot_t {
    glo::AutoPtr_t<gdi::DibSection_t> surface;
    glo::AutoPtr_t<agg::Renderer_t> renderer;
    /// The pixels of the requested area, kept until the requested size or the surface changes.
    glo::Optional_t<gdi::BitmapData_t> pixels;
    int requestedWidth = 0;
    int requestedHeight = 0;
};

/// The surfaces on which billboard pictures are painted with the software renderer before they become textures:
/// one for each thread that paints, so that worker threads never share one and need no lock for it. A thread's
/// surface lives until the thread or the context ends: a thread that has ended has no more use for it, and would
/// otherwise hold a quarter of a megabyte or more until the program exits, for every worker that ever painted.
///
/// The area that `CopyImage` and `GetPixels` read is the requested size, with each side grown to the next power of
/// two when textures need such sides. Surfaces are not cleared between drawings.
class RenderContext_t : glo::NonCopyable_t {
public:
    /// The process's context, made on first use with the texture-size rule, and ended at exit.
    static RenderContext_t& Instance();

    /// A context of its own, for sides that must or need not be powers of two.
    explicit RenderContext_t(bool powerOfTwo);
    ~RenderContext_t();

    bool NeedsPowerOfTwo() const { return powerOfTwo_; }

    /// The calling thread's slot, made empty on its first call.
    RenderSlot_t& GetSlot();

    /// The thread's renderer, for a drawing of that size at the top left of its surface, which is made anew, larger,
    /// only when the drawing does not fit. Text on it is anti-aliased. Failures to make a surface pass through and
    /// leave the slot without surface and renderer.
    agg::Renderer_t& GetRenderer(unsigned width, unsigned height);
    /// The thread's renderer as it is; a thread without a surface gets one of 256 x 256 and a requested size of 0.
    agg::Renderer_t& GetDefaultRenderer();

    /// A copy of the thread's requested area, or nothing when the thread has no surface.
    glo::AutoPtr_t<gdi::DibSection_t> CopyImage();
    /// The pixels of the thread's requested area, without a copy. Fails an assertion when the thread has no surface.
    const gdi::BitmapData_t& GetPixels();

    /// Ends every thread's slot.
    void Clear();
    /// Ends the slot of a thread, done by itself when the thread ends.
    void ReleaseSlot(std::thread::id thread);

private:
    struct Area_t {
        int width = 0;
        int height = 0;
    };

    Area_t GetArea(const RenderSlot_t& slot) const;

    glo::Mutex_t lock_;
    std::map<std::thread::id, glo::AutoPtr_t<RenderSlot_t>> slots_ GLO_GUARDED_BY(lock_);
    bool powerOfTwo_;
};

} // namespace ogl
