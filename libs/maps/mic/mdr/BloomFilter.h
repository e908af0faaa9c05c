#pragma once

#include "glo/bin/ostream.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace mdr {

/// The word filter of one name section of a search index: 4-bit cells addressed by a hash of a word sequence, which
/// tell a device whether typed words can start a name, can be a whole name, or are a whole name with its key. Like
/// any Bloom filter it may answer yes for a sequence never added, but never no for one that was.
///
/// Names and keys are bytes in the index's single-byte code page.
class bloom_filter_t {
public:
    /// What a cell says of the word sequence that hashes to it (its bits 0 and 1).
    enum Level_t : std::uint8_t { Nothing = 0, Starts = 1, Whole = 3 };

    /// A whole name with its key hashed here (bit 2).
    static constexpr std::uint8_t KeyBit = 4;

    /// The words of a name end at these.
    static constexpr std::string_view Delimiters = ", -'/.&\\\"";

    /// 1 to 32 bits; 0 gives the default of 23. Throws `Exception_t` above 32 bits or when the cells cannot be had.
    explicit bloom_filter_t(std::uint32_t bits);

    /// Adds a name, once as it is and once without its hyphens and apostrophes. The key may be empty.
    void add(std::string_view name, std::string_view key);

    /// Writes every cell, byte 0 first, and returns the byte count.
    std::uint32_t write(bin::ostream& stream) const;

    /// The cell of a word sequence: the djb2 hash of its bytes, masked.
    std::uint32_t hash(std::string_view text) const;

    /// 2^bits - 1.
    std::uint32_t mask() const { return mask_; }
    std::uint32_t byte_count() const { return byteCount_; }
    const std::uint8_t* cells() const { return cells_.get(); }

    /// The 4 bits of a cell.
    std::uint8_t cell(std::uint32_t index) const;

private:
    struct Free_t {
        void operator()(std::uint8_t* cells) const { std::free(cells); }
    };

    void add_words(std::string_view text, std::string_view key);
    void raise_level(std::uint32_t index, Level_t level);
    void SetQualifierBit(std::uint32_t index);

    std::uint32_t mask_;
    std::uint32_t byteCount_;
    std::unique_ptr<std::uint8_t[], Free_t> cells_;
};

} // namespace mdr
