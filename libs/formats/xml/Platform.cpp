#include "xml/Platform.h"

#include "xml/impl/Xerces.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <mutex>

namespace xml {

// Started once and never terminated at exit: a worker thread may still be parsing as the process ends, and the
// compiled schemas, which live as long as the process, belong to the platform; stopping it under them would fail
// the exit of a program that has done its work. The system frees the platform's memory with the process.
void EnsurePlatform()
{
    static std::once_flag started;
    std::call_once(started, [] { Guarded([] { xercesc::XMLPlatformUtils::Initialize("en_US"); }); });
}

} // namespace xml
