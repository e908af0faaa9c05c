#include "xml/OStream.h"

#include "win/SafeFile.h"
#include "xml/Exception.h"

#include <utility>

namespace xml {

OFileStream_t::OFileStream_t(std::wstring path) : path_(std::move(path)) {}

void OFileStream_t::Write(std::string_view document)
{
    try {
        win::WriteFileSafely(path_, document);
    } catch (const glo::Exception_t& error) {
        throw Exception_t{L"Error in document: '" + path_ + L"'\nException message is: " + error.GetMessage()};
    }
}

} // namespace xml
