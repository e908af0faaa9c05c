#pragma once

#include "glo/Exception.h"

#include <source_location>
#include <string>

namespace gdi {

GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// A surface or an image could not be had, or could not be drawn on.
class RenderFailed_t : public Exception_t {
public:
    /// The error code of the system becomes the SubId; without one, the thread's last error is taken.
    explicit RenderFailed_t(std::source_location where = std::source_location::current());
    explicit RenderFailed_t(int errorCode, const std::wstring& message = {},
                            std::source_location where = std::source_location::current());
};

/// A picture among the program's resources could not be decoded. The SubId names the resource.
GLO_EXCEPTION(ImageLoadFailed_t, Exception_t);

/// A picture that belongs to stored data could not be read.
GLO_EXCEPTION(BadImageStream_t, Exception_t);

/// A picture is of no use to the one who asked for it.
GLO_EXCEPTION(InvalidImage_t, Exception_t);

} // namespace gdi
