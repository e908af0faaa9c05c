#include "kwx/impl/Opening.h"

#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "xml/Exception.h"

#include <string>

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
        // In one piece: the log stamps the time at the start of each piece that follows a line feed, which would
        // put it inside these lines.
        win::DebugServer_t::Instance() << "\n" + std::string{heading} + "\nFilename: " + error.GetSourcePath() +
                                              "\nLine: " + std::to_string(error.GetLine()) +
                                              "\nReason: " + glo::ToUtf8(error.GetMessage()) + "\n";
        if (reason)
            *reason = error.GetMessage();
        return false;
    }
}

} // namespace kwx
