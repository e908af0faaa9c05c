#pragma once

namespace ogl {

/// Whether the OpenGL implementation refuses texture sides that are not powers of two. Probed once a process, on
/// the first call of `Instance`, with the context current on that thread; without a context the answer is no.
class TextureSizeRule_t {
public:
    /// Safe against threads that ask at once.
    static const TextureSizeRule_t& Instance();

    bool NeedsPowerOfTwo() const { return needsPowerOfTwo_; }

    /// The first of 1, 2, 4, 8 ... that is not below `n`. For the sides of pictures, which stay below 2^30.
    static int NextPowerOfTwo(int n);

private:
    TextureSizeRule_t();

    bool needsPowerOfTwo_ = false;
};

} // namespace ogl
