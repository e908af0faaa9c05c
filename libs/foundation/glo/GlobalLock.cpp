#include "glo/GlobalLock.h"

namespace glo {

std::recursive_mutex& GetGlobalLock()
{
    static std::recursive_mutex lock;
    return lock;
}

} // namespace glo
