#include "kwx/impl/Opening.h"

#include "glo/win/DebugServer.h"
#include "xml/Exception.h"

namespace kwx {

xml::FactoryRegistry_t MergeRegistries(std::initializer_list<xml::FactoryRegistry_t> registries)
{
    xml::FactoryRegistry_t merged;
    for (const xml::FactoryRegistry_t& registry : registries)
        merged.Merge(registry);
    return merged;
}

bool TryReading(std::string_view heading, const std::function<void()>& read, std::wstring* reason)
{
    try {
        read();
        return true;
    } catch (const xml::Exception_t& error) {
        win::DebugServer_t::Instance() << '\n'
                                       << heading << "\nFilename: " << error.GetSourcePath()
                                       << "\nLine: " << error.GetLine() << "\nReason: " << error.GetMessage();
        if (reason)
            *reason = error.GetMessage();
        return false;
    }
}

} // namespace kwx
