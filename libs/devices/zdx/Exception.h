#pragma once

#include "glo/Exception.h"

namespace zdx {

/// The root of the errors of devices and their descriptions.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// A description file that cannot be used: missing, broken, invalid, or of a schema that is not a device's.
GLO_EXCEPTION(InvalidVelmorDeviceFile_t, Exception_t);

/// A modal transfer dialog ended without OK.
GLO_EXCEPTION(IncompleteTransfer_t, Exception_t);

/// The base of the errors of transfers to and from a mass-storage unit.
GLO_EXCEPTION(MSTORException_t, glo::CommunicationsError_t);

} // namespace zdx
