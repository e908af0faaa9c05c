#pragma once

#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"

#include <GL/gl.h>

#include <source_location>

namespace ogl {

/// A change of OpenGL state that lasts as long as the guard. A guard makes its change when it is made and undoes
/// it when it ends, on the context current on the calling thread; it reads nothing of the state before it.
///
/// Every call is checked: a failure while the guard is made throws `OpenglError_t` with the place given to the
/// guard (the change may then stay in force). A failure while it ends is written to the debug log and never thrown,
/// since the guard may be ending because of another exception.
class Guard_t : glo::NonCopyable_t {
public:
    virtual ~Guard_t() = default;

protected:
    explicit Guard_t(std::source_location where) : where_(where) {}

    /// Throws for a pending error, with the guard's place.
    void Check() const;
    /// False when an error is pending, which is logged and cleared.
    bool CheckOnEnd() const noexcept;

private:
    std::source_location where_;
};

/// Owns one guard at a time: giving it another ends the one it held.
using GuardHolder_t = glo::AutoPtr_t<Guard_t>;

/// Enables a capability, and disables it at the end, whatever it was before.
class GlEnable_t : public Guard_t {
public:
    explicit GlEnable_t(GLenum capability, std::source_location where = std::source_location::current());
    ~GlEnable_t() override;

private:
    GLenum capability_;
};

/// Disables a capability, and enables it at the end.
class GlDisable_t : public Guard_t {
public:
    explicit GlDisable_t(GLenum capability, std::source_location where = std::source_location::current());
    ~GlDisable_t() override;

private:
    GLenum capability_;
};

/// Enables a client-side array, and disables it at the end.
class GlClientState_t : public Guard_t {
public:
    explicit GlClientState_t(GLenum array, std::source_location where = std::source_location::current());
    ~GlClientState_t() override;

private:
    GLenum array_;
};

/// Pushes the matrix of a mode, and pops it at the end. When choosing the mode fails, nothing is pushed or popped.
class GlMatrix_t : public Guard_t {
public:
    explicit GlMatrix_t(GLenum mode, std::source_location where = std::source_location::current());
    ~GlMatrix_t() override;

private:
    GLenum mode_;
};

/// Pushes the model-view matrix and takes the rotation and scale out of it, so that what is drawn next sits at the
/// current translation facing the viewer. The matrix comes back at the end.
class BillboardHelper_t : public Guard_t {
public:
    explicit BillboardHelper_t(std::source_location where = std::source_location::current());

private:
    GlMatrix_t matrix_;
};

} // namespace ogl
