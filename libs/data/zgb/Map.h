#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"
#include "zgb/Keys.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zgb {

class ReadContext_t;

/// A map of an installed map product that the user chose for a unit. A map is its own key: the store's set orders
/// maps by product number and then map number, so two maps with the same numbers are one, whatever their names.
class Map_t : public Key_t {
public:
    Map_t() = default;
    Map_t(std::uint32_t mapNumber, const std::wstring& name, std::uint32_t productNumber, const std::wstring& firstText,
          const std::wstring& secondText);

    const KeyName_t& GetName() const override { return name_; }
    std::wstring Describe() const override;
    std::uint32_t GetMapNumber() const { return mapNumber_; }
    std::uint32_t GetProductNumber() const { return productNumber_; }
    const std::wstring& GetFirstText() const { return firstText_; }
    const std::wstring& GetSecondText() const { return secondText_; }
    /// Never 0.
    std::vector<std::int32_t> subNumbers;

    void Read(ReadContext_t& context);

    friend bool operator<(const Map_t& a, const Map_t& b)
    {
        return a.productNumber_ != b.productNumber_ ? a.productNumber_ < b.productNumber_ : a.mapNumber_ < b.mapNumber_;
    }

private:
    std::uint32_t mapNumber_ = 0;
    KeyName_t name_;
    std::uint32_t productNumber_ = 0;
    std::wstring firstText_;
    std::wstring secondText_;
};

/// The name of the store's set of maps; an automatic one is made from the maps' names.
struct VolValue_t {
    static constexpr std::size_t MaxAutomaticLength = 50;

    std::wstring name;
    bool automatic = true;

    /// The names of the maps in set order joined by ", ", cut to 50 characters; nothing changes when not automatic.
    template <class Maps>
    void RebuildName(const Maps& maps)
    {
        if (!automatic)
            return;
        name.clear();
        bool first = true;
        for (const auto& map : maps) {
            if (name.size() >= MaxAutomaticLength)
                break;
            if (!first)
                name += L", ";
            name += map.GetName().GetText();
            first = false;
        }
        if (name.size() > MaxAutomaticLength)
            name.resize(MaxAutomaticLength);
    }

    void Read(ReadContext_t& context);
    friend bool operator==(const VolValue_t&, const VolValue_t&) = default;
};

/// A kind of record that store files carry and nothing in the program reads after loading.
struct NumberedEntry_t {
    std::wstring name;
    /// 1 to 3, else 0.
    std::int32_t kind = 0;
    glo::Time_t time{0};
    glo::Optional_t<double> value1;
    glo::Optional_t<double> value2;
    glo::Optional_t<double> value3;
    bool flag = false;
    glo::Optional_t<std::wstring> note;

    /// Replaces the entry even when the stream fails.
    void Read(ReadContext_t& context);
};

} // namespace zgb
