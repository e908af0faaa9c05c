#include "xml/Platform.h"

#include "xml/impl/Xerces.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <mutex>

namespace xml {

void EnsurePlatform()
{
    static std::once_flag started;
    std::call_once(started, [] { Guarded([] { xercesc::XMLPlatformUtils::Initialize("en_US"); }); });
}

} // namespace xml
