#pragma once

// The reading, writing and measuring of records that follow from their `Members` (adm/Format.h). `Members` names
// each field once, by its id, as one of
//
//     Field(id, member)   a field of fixed size; the member's type gives the size and the coding
//     Symbol(id, member)  a symbol code of 16 bits; one that the units' symbol table lacks reads as the default
//     Text(id, member)    a text of the size that the file's table gives it
//
// A record is its fields in the order of the file's table, so each binder serves one descriptor: it codes the
// member whose id the descriptor names, and says whether there was one.

#include "adm/Format.h"
#include "adm/impl/Bytes.h"
#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "iog/MapWaypointRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace adm::impl {

/// The default symbol, in place of one that the units' symbol table lacks.
inline constexpr std::int32_t DefaultSymbol = 18;

using DetailBytes_t = std::array<std::uint8_t, 8>;

/// The size in bytes of a field of fixed size, by the type of its member.
template <class T>
constexpr std::uint16_t FixedSize()
{
    if constexpr (std::is_same_v<T, Details_t>)
        return 16;
    else if constexpr (std::is_same_v<T, DetailBytes_t>)
        return 8;
    else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, DisplayOption_t>)
        return 1;
    else
        return sizeof(T);
}

/// The binder of one descriptor: the member of the id that it names takes it, once.
class DescriptorMatch_t {
public:
    explicit DescriptorMatch_t(const Descriptor_t& descriptor) : descriptor_(descriptor) {}

    /// Whether a member of the record took the descriptor.
    bool Found() const { return found_; }

protected:
    /// Whether the member of this id takes the descriptor; true for the first of that id alone.
    bool Takes(std::uint16_t id)
    {
        if (found_ || id != descriptor_.id)
            return false;
        found_ = true;
        return true;
    }

    const Descriptor_t& descriptor_;

private:
    bool found_ = false;
};

/// Reads the member of one descriptor at the reader's position.
class FieldReader_t : public DescriptorMatch_t {
public:
    FieldReader_t(ByteReader_t& reader, const Descriptor_t& descriptor) : DescriptorMatch_t(descriptor), reader_(reader)
    {
    }

    template <class T>
    void Field(std::uint16_t id, T& member)
    {
        if (Takes(id))
            member = Read<T>();
    }

    void Symbol(std::uint16_t id, std::int32_t& member)
    {
        if (!Takes(id))
            return;
        const std::int32_t code = reader_.U16();
        member = iog::GetSymbol102Table().FindStore(code) ? code : DefaultSymbol;
    }

    void Text(std::uint16_t id, std::wstring& member)
    {
        if (Takes(id))
            member = glo::ToWide(reader_.Text(descriptor_.size), win::GetUserAnsiCodePage());
    }

private:
    template <class T>
    T Read()
    {
        if constexpr (std::is_same_v<T, Details_t>) {
            Details_t details;
            details.word1 = reader_.U32();
            details.word2 = reader_.U32();
            details.bytes = Read<DetailBytes_t>();
            return details;
        } else if constexpr (std::is_same_v<T, DetailBytes_t>) {
            DetailBytes_t bytes;
            std::ranges::copy(reader_.Take(bytes.size()), bytes.begin());
            return bytes;
        } else if constexpr (std::is_same_v<T, DisplayOption_t>) {
            return ReadDisplayOption(reader_.U8());
        } else if constexpr (std::is_same_v<T, bool>) {
            return reader_.U8() != 0;
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            return reader_.U8();
        } else if constexpr (std::is_same_v<T, std::uint16_t>) {
            return reader_.U16();
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
            return reader_.U32();
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return reader_.I32();
        } else {
            static_assert(std::is_same_v<T, float>);
            return reader_.F32();
        }
    }

    ByteReader_t& reader_;
};

/// One record of the table at the reader's position, which ends behind it. Fields the record lacks are skipped.
template <class Record>
Record ReadRecord(ByteReader_t& reader, const DescriptorTable_t& table)
{
    Record record;
    for (const Descriptor_t& descriptor : table) {
        FieldReader_t field{reader, descriptor};
        record.Members(field);
        if (!field.Found())
            reader.Skip(descriptor.size);
    }
    return record;
}

/// The texts of a record as they go into the file, in the code page of the units, by field id.
class EncodedTexts_t {
public:
    template <class Record>
    explicit EncodedTexts_t(const Record& record)
    {
        // Members serves reading too and so cannot be const; this class takes every member as const.
        const_cast<Record&>(record).Members(*this);
    }

    template <class T>
    void Field(std::uint16_t, const T&)
    {
    }
    void Symbol(std::uint16_t, const std::int32_t&) {}
    void Text(std::uint16_t id, const std::wstring& member)
    {
        texts_.emplace_back(id, glo::ToNarrow(member, win::GetUserAnsiCodePage()));
    }

    const std::vector<std::pair<std::uint16_t, std::string>>& GetAll() const { return texts_; }

    /// The encoded text of a text field; nothing for an id that no text field of the record has.
    const std::string* Find(std::uint16_t id) const
    {
        for (const auto& [textId, text] : texts_) {
            if (textId == id)
                return &text;
        }
        return nullptr;
    }

private:
    std::vector<std::pair<std::uint16_t, std::string>> texts_;
};

/// Writes the member of one descriptor, a text from the record's encoded texts.
class FieldWriter_t : public DescriptorMatch_t {
public:
    FieldWriter_t(ByteWriter_t& out, const Descriptor_t& descriptor, const EncodedTexts_t& texts)
        : DescriptorMatch_t(descriptor), out_(out), texts_(texts)
    {
    }

    template <class T>
    void Field(std::uint16_t id, const T& member)
    {
        if (Takes(id)) {
            CheckFieldSize(descriptor_);
            Write(member);
        }
    }

    void Symbol(std::uint16_t id, const std::int32_t& member)
    {
        if (Takes(id)) {
            CheckFieldSize(descriptor_);
            out_.U16(static_cast<std::uint16_t>(member));
        }
    }

    void Text(std::uint16_t id, const std::wstring&)
    {
        if (Takes(id))
            out_.Text(*texts_.Find(id), descriptor_.size);
    }

private:
    template <class T>
    void Write(const T& member)
    {
        if constexpr (std::is_same_v<T, Details_t>) {
            out_.U32(member.word1);
            out_.U32(member.word2);
            out_.Bytes(member.bytes);
        } else if constexpr (std::is_same_v<T, DetailBytes_t>) {
            out_.Bytes(member);
        } else if constexpr (std::is_same_v<T, DisplayOption_t>) {
            out_.U8(static_cast<std::uint8_t>(member));
        } else if constexpr (std::is_same_v<T, bool>) {
            out_.U8(member ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            out_.U8(member);
        } else if constexpr (std::is_same_v<T, std::uint16_t>) {
            out_.U16(member);
        } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int32_t>) {
            out_.U32(static_cast<std::uint32_t>(member));
        } else {
            static_assert(std::is_same_v<T, float>);
            out_.F32(member);
        }
    }

    ByteWriter_t& out_;
    const EncodedTexts_t& texts_;
};

/// Writes one record in the order of the table, whose every field the record must have.
template <class Record>
void WriteRecord(ByteWriter_t& out, const DescriptorTable_t& table, const Record& record, const EncodedTexts_t& texts)
{
    for (const Descriptor_t& descriptor : table) {
        FieldWriter_t field{out, descriptor, texts};
        const_cast<Record&>(record).Members(field);
        glo::Assert(field.Found());
    }
}

/// What a record's `Members` say of each field: the size of a fixed one, 0 for a text.
class FieldSizes_t {
public:
    template <class T>
    void Field(std::uint16_t id, const T&)
    {
        sizes_.emplace_back(id, FixedSize<T>());
    }
    void Symbol(std::uint16_t id, const std::int32_t&) { sizes_.emplace_back(id, std::uint16_t{2}); }
    void Text(std::uint16_t id, const std::wstring&) { sizes_.emplace_back(id, std::uint16_t{0}); }

    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& GetAll() const { return sizes_; }

private:
    std::vector<std::pair<std::uint16_t, std::uint16_t>> sizes_;
};

} // namespace adm::impl
