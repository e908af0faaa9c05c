#pragma once

#include "plt_series/BufferPool.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace plt {

/// One value of a series. The colour (0xAARRGGBB) only travels with it. It is a plain value with no interface class
/// above it: every series of the program holds this one type, so nothing reads a coordinate through a virtual call.
class ConverterDataType_t {
public:
    constexpr ConverterDataType_t(double value = 0, std::uint32_t colour = 0) : value_{value}, colour_{colour} {}

    constexpr double GetValue() const { return value_; }
    constexpr std::uint32_t GetColour() const { return colour_; }

    bool operator==(const ConverterDataType_t&) const = default;

private:
    double value_;
    std::uint32_t colour_;
};

/// The values of a series in their order. The values of a long track fill megabytes, and no series of ours has a
/// colour, so the colours are held apart from the values and only once one of them is not 0: a value then costs its
/// eight bytes alone. Elements are read as copies; Set() changes one.
class Coordinates_t {
public:
    using value_type = ConverterDataType_t;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = ConverterDataType_t;
        using difference_type = std::ptrdiff_t;
        using reference = ConverterDataType_t;

        /// What `->` points at: the element, as a copy.
        struct Arrow_t {
            ConverterDataType_t value;
            const ConverterDataType_t* operator->() const { return &value; }
        };

        const_iterator() = default;

        ConverterDataType_t operator*() const { return (*owner_)[index_]; }
        Arrow_t operator->() const { return {**this}; }
        ConverterDataType_t operator[](difference_type offset) const { return *(*this + offset); }

        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
        const_iterator& operator+=(difference_type offset)
        {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + offset);
            return *this;
        }
        const_iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
        friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        auto operator<=>(const const_iterator& other) const { return index_ <=> other.index_; }

    private:
        friend class Coordinates_t;
        const_iterator(const Coordinates_t* owner, std::size_t index) : owner_{owner}, index_{index} {}

        const Coordinates_t* owner_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;

    Coordinates_t() = default;
    Coordinates_t(std::initializer_list<ConverterDataType_t> values) { assign(values.begin(), values.end()); }
    template <std::input_iterator Iterator_t>
    Coordinates_t(Iterator_t first, Iterator_t last)
    {
        assign(first, last);
    }

    void assign(const_iterator first, const_iterator last)
    {
        const Coordinates_t& from = *first.owner_;
        const auto begin = static_cast<std::ptrdiff_t>(first.index_);
        const auto end = static_cast<std::ptrdiff_t>(last.index_);
        if (&from == this) {
            const Coordinates_t copy{from};
            assign(copy.begin() + begin, copy.begin() + end);
            return;
        }
        values_.assign(from.values_.begin() + begin, from.values_.begin() + end);
        if (from.colours_.empty())
            colours_.clear();
        else
            colours_.assign(from.colours_.begin() + begin, from.colours_.begin() + end);
    }
    template <std::input_iterator Iterator_t>
    void assign(Iterator_t first, Iterator_t last)
    {
        clear();
        if constexpr (std::random_access_iterator<Iterator_t>)
            reserve(static_cast<std::size_t>(last - first));
        for (; first != last; ++first)
            push_back(*first);
    }

    /// A copy of `from` whose values `convert` writes, called with the values of `from` and as many to write: a long
    /// series is converted as it is copied, in one pass. The colours are copied as they are.
    static Coordinates_t Converted(const Coordinates_t& from, auto convert)
    {
        Coordinates_t converted;
        converted.values_.resize(from.size());
        converted.colours_ = from.colours_;
        convert(from.GetValues(), std::span<double>{converted.values_});
        return converted;
    }

    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    void reserve(std::size_t count) { values_.reserve(count); }
    void clear()
    {
        values_.clear();
        colours_.clear();
    }

    [[gnu::always_inline]] void push_back(const ConverterDataType_t& value)
    {
        values_.push_back(value.GetValue());
        if (!colours_.empty() || value.GetColour() != 0) [[unlikely]]
            SetColour(values_.size() - 1, value.GetColour());
    }
    void emplace_back(double value, std::uint32_t colour = 0) { push_back({value, colour}); }
    void Set(std::size_t index, const ConverterDataType_t& value)
    {
        values_[index] = value.GetValue();
        if (!colours_.empty() || value.GetColour() != 0)
            SetColour(index, value.GetColour());
    }

    ConverterDataType_t operator[](std::size_t index) const
    {
        return {values_[index], colours_.empty() ? 0 : colours_[index]};
    }
    ConverterDataType_t front() const { return (*this)[0]; }
    ConverterDataType_t back() const { return (*this)[size() - 1]; }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    /// The values alone, for work that walks every one of them and has no use for their colours.
    std::span<const double> GetValues() const { return values_; }
    /// The same, to change in place; the colours stay as they are.
    std::span<double> GetValuesToChange() { return values_; }

    bool operator==(const Coordinates_t& other) const
    {
        if (values_ != other.values_)
            return false;
        if (colours_.empty() == other.colours_.empty())
            return colours_ == other.colours_;
        const std::vector<std::uint32_t>& colours = colours_.empty() ? other.colours_ : colours_;
        return std::all_of(colours.begin(), colours.end(), [](std::uint32_t colour) { return colour == 0; });
    }

private:
    [[gnu::noinline]] void SetColour(std::size_t index, std::uint32_t colour)
    {
        colours_.resize(values_.size());
        colours_[index] = colour;
    }

    std::vector<double, PoolAllocator_t<double>> values_;
    /// Empty while every colour is 0, else one for each value.
    std::vector<std::uint32_t> colours_;
};

} // namespace plt
