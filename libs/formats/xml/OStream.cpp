#include "xml/OStream.h"

#include "glo/win/SafeFile.h"
#include "xml/Exception.h"

#include <optional>
#include <utility>

namespace xml {

OFileStream_t::OFileStream_t(std::wstring path) : path_(std::move(path)) {}

void OFileStream_t::Write(const Serialise_t& serialise)
{
    const auto stored = [this](auto&& step) {
        try {
            step();
        } catch (const glo::Exception_t& error) {
            throw Exception_t{L"Error in document: '" + path_ + L"'\nException message is: " + error.GetMessage()};
        }
    };
    // The document goes into the file beside the target as it is serialised, so that a long one is never held
    // whole in memory. Until the commit the target stays as it was, and a failure removes the file beside it.
    std::optional<win::SafeFile_t> file;
    stored([&] { file.emplace(path_); });
    serialise([&](std::string_view piece) { stored([&] { file->Write(piece); }); });
    stored([&] { file->Commit(); });
}

} // namespace xml
