#pragma once

#include "geo/Position.h"
#include "glo/Exception.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"

#include <memory>
#include <string>

// Where a photo was taken, from the GPS tags of its Exif data. A photo comes from outside: whatever it holds, reading
// it raises only the module's exceptions, and a caller that catches `Exception_t` skips the photo.
namespace xif {

GLO_EXCEPTION(Exception_t, glo::Exception_t);
/// The file is missing, or is no image that can be read.
GLO_EXCEPTION(UnknownImage_t, Exception_t);
/// The GPS tags are there but do not make a position: a wrong number of parts, or a latitude beyond a pole.
GLO_EXCEPTION(InvalidExifData_t, Exception_t);
/// Not raised here; kept for the callers that name it.
GLO_EXCEPTION(NoExifData_t, Exception_t);
/// The image library failed while reading the metadata of a file it had opened. The message is its own.
GLO_EXCEPTION(ExivError_t, Exception_t);

class ImageImpl_t;

/// One photo, read whole when it is made. Used by one thread at a time.
class Image_t : glo::NonCopyable_t {
public:
    explicit Image_t(const std::wstring& path);
    ~Image_t();

    /// In semicircles; absent without GPS tags, or without the GPS version tag that vouches for them.
    const glo::Optional_t<geo::Position_t>& GetPosition() const;

private:
    std::unique_ptr<ImageImpl_t> impl_;
};

} // namespace xif
