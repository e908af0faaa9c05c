#include "ioa/ProductData.h"

#include "glo/Encoding.h"
#include "iol/FrameStream.h"

#include <array>

namespace ioa {

std::wstring ProductData_t::GetDescription() const
{
    if (descriptions.empty())
        return {};
    const std::wstring& text = descriptions.front();
    for (const std::wstring_view marker :
         std::array<std::wstring_view, 3>{L" Beta Software", L" Software", L" software"}) {
        if (const auto at = text.find(marker); at != std::wstring::npos)
            return text.substr(0, at);
    }
    return text;
}

void ProductData_t::ReadFrom(iol::FrameStream_t& stream)
{
    ProductData_t read;
    stream >> read.productId >> read.softwareVersion;
    stream.Check();
    while (stream.Available() > 0) {
        std::string text;
        if (!stream.ReadString(text))
            break;
        read.descriptions.push_back(glo::FromUtf8(text));
    }
    productId = read.productId;
    softwareVersion = read.softwareVersion;
    descriptions = std::move(read.descriptions);
}

void ProductData_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << productId << softwareVersion;
    for (const auto& text : descriptions)
        stream << std::string_view{glo::ToUtf8(text)};
}

} // namespace ioa
