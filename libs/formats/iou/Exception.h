#pragma once

#include "glo/Exception.h"

namespace iou {

/// A failure of the conversation with a USB unit or its driver.
GLO_EXCEPTION(Exception_t, glo::CommunicationsError_t);

/// The system did not let the unit be opened, or another program holds it. The message says why.
GLO_EXCEPTION(CannotOpen_t, Exception_t);

/// The driver speaks a newer interface than this program knows.
GLO_EXCEPTION(FutureApi_t, Exception_t);

} // namespace iou
