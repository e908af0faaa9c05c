#pragma once

#include "glo/Exception.h"

namespace fdi {

/// The target of a move does not exist, or lies in the folder that is being moved. Nothing has been changed.
GLO_EXCEPTION(InvalidFolderException_t, glo::Exception_t);

} // namespace fdi
