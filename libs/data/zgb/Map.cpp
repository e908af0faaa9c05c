/*
 * Reads maps, the name of the map set and numbered entries from a store file. `Map_t` and
 * `VolValue_t` are replaced only after a good read, while `NumberedEntry_t` takes over whatever
 * was read.
 */
#include "zgb/Map.h"

#include "zgb/ReadContext.h"

namespace zgb {

Map_t::Map_t(std::uint32_t mapNumber, const std::wstring& name, std::uint32_t productNumber,
             const std::wstring& firstText, const std::wstring& secondText)
    : mapNumber_(mapNumber), name_(name), productNumber_(productNumber), firstText_(firstText), secondText_(secondText)
{
}

std::wstring Map_t::Describe() const
{
    return L"Map: " + name_.GetText();
}

void Map_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    Map_t read;
    // The product number comes first in the stream, the reverse of the constructor's order.
    stream >> read.productNumber_ >> read.mapNumber_;
    read.firstText_ = ReadKeyNameText(context);
    read.name_ = KeyName_t{ReadKeyNameText(context)};
    read.secondText_ = ReadKeyNameText(context);
    if (!context.IsGood())
        return;
    // The list is optional: a payload that ends after the third text is a valid map without
    // sub-numbers.
    if (stream.Available() > 0) {
        // Each sub-number takes four bytes, so the list ends within the payload or fails.
        for (;;) {
            const auto number = stream.Get<std::int32_t>();
            if (!context.IsGood())
                return;
            // Zero ends the list and is not stored: 7, 9, 0 gives 7 and 9. Without it the read
            // fails at the end and the map stays unchanged.
            if (number == 0)
                break;
            read.subNumbers.push_back(number);
        }
    }
    *this = std::move(read);
}

void VolValue_t::Read(ReadContext_t& context)
{
    VolValue_t read;
    read.name = ReadKeyNameText(context);
    read.automatic = context.GetStream().Get<bool>();
    if (context.IsGood())
        *this = std::move(read);
}

void NumberedEntry_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    NumberedEntry_t read;
    read.name = ReadText(context);
    const auto kind = stream.Get<std::int32_t>();
    // A kind out of range does not fail the record: 5 is read and leaves 0.
    if (kind >= 1 && kind <= 3)
        read.kind = kind;
    ReadTime(context, read.time);
    ReadOptional(context, read.value1);
    ReadOptional(context, read.value2);
    ReadOptional(context, read.value3);
    read.flag = stream.Get<bool>();
    ReadOptionalText(context, read.note);
    *this = std::move(read);
}

} // namespace zgb
