#pragma once

#include "afx/controls/EditCtrl.h"
#include "afx/dialog/FieldLeft.h"
#include "afx/dialog/Layout.h"
#include "dialogs/profile/Fields.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ko {

/// The low and high field of one zone, both for whole numbers within the same range. The high field of all but the
/// last zone only shows where the next zone begins, and is disabled by its page.
class ZoneEditRow_t {
public:
    /// The fields are named `<name>Low` and `<name>High`.
    ZoneEditRow_t(const std::string& name, double minimum, double maximum);

    afx::EditCtrl_t& GetLow() { return low_; }
    afx::EditCtrl_t& GetHigh() { return high_; }

    /// Each brought within its field's range.
    template <afx::FieldNumber T>
    void SetValues(T low, T high)
    {
        low_.SetValue(low);
        high_.SetValue(high);
    }

    /// As the fields show them, once they have put their limits in place.
    template <afx::FieldNumber T>
    std::pair<T, T> GetValues()
    {
        return {SettleValue<T>(low_), SettleValue<T>(high_)};
    }

    /// A new range applies to the shown numbers at once.
    void SetRanges(double minimum, double maximum);

private:
    afx::EditCtrl_t low_;
    afx::EditCtrl_t high_;
};

/// The label of a zone's row: "Zone 3".
std::wstring ZoneLabel(std::size_t zone);

/// The rows of a page of zones whose ends are whole numbers, and what they showed last. A page keeps its zones in one
/// unit and may show them in another; an end that the user leaves as it was shown keeps its stored value, so that
/// confirming or switching units changes nothing by rounding. A stored end beyond the range of its field is shown at
/// the limit, and what is shown is what it then stands for, so that the checks and the store agree with the screen.
template <class Zone, afx::FieldNumber Number>
class ZoneTable_t {
public:
    /// The rows are named `<prefix>1`, `<prefix>2` and so on. The high fields of all but the last are disabled.
    ZoneTable_t(std::size_t count, const std::string& prefix, double minimum, double maximum)
    {
        for (std::size_t zone = 0; zone < count; ++zone) {
            auto& row = *rows_.emplace_back(
                std::make_unique<ZoneEditRow_t>(prefix + std::to_string(zone + 1), minimum, maximum));
            row.GetHigh().setEnabled(zone + 1 == count);
        }
    }

    ZoneEditRow_t& GetFirst() { return *rows_.front(); }
    ZoneEditRow_t& GetLast() { return *rows_.back(); }

    /// A row of the form for each zone: its label, "Low:" and its field, "High:" and its field.
    std::vector<afx::Items_t> GetGrid(const win::String_t& low, const win::String_t& high)
    {
        std::vector<afx::Items_t> grid;
        for (std::size_t zone = 0; zone < rows_.size(); ++zone)
            grid.push_back({ZoneLabel(zone), low, rows_[zone]->GetLow(), high, rows_[zone]->GetHigh(), afx::Stretch()});
        return grid;
    }

    /// `validate` runs with the field that the user left.
    void OnFieldLeft(const std::function<void(QWidget&)>& validate)
    {
        for (auto& row : rows_)
            for (afx::EditCtrl_t* field : {&row->GetLow(), &row->GetHigh()})
                afx::OnFieldLeft(*field, [validate, field] { validate(*field); });
    }

    void SetRanges(double minimum, double maximum)
    {
        for (auto& row : rows_)
            row->SetRanges(minimum, maximum);
    }

    /// As the fields show them.
    std::vector<Zone> Read()
    {
        std::vector<Zone> zones;
        for (auto& row : rows_) {
            const auto [low, high] = row->GetValues<Number>();
            zones.push_back({low, high});
        }
        return zones;
    }

    void Write(const std::vector<Zone>& zones)
    {
        for (std::size_t zone = 0; zone < rows_.size() && zone < zones.size(); ++zone)
            rows_[zone]->SetValues(zones[zone].low, zones[zone].high);
    }

    /// Writes the zones, in the unit shown, and remembers what the fields then show.
    void Show(const std::vector<Zone>& zones)
    {
        Write(zones);
        shown_ = Read();
        withinRange_.assign(shown_.size(), {});
        for (std::size_t zone = 0; zone < shown_.size() && zone < zones.size(); ++zone)
            withinRange_[zone] = {shown_[zone].low == zones[zone].low, shown_[zone].high == zones[zone].high};
    }

    /// The stored zones, with each end that the user changed since the last Show, or that its field showed clamped,
    /// taken from the fields through `convert` (from the unit shown into the stored one). With `sameBasis` false, as
    /// when the number that the unit shown depends on has changed, every end is taken from the fields.
    /// An end left alone keeps its stored value: read back from a rounded percent it would move each time the page is
    /// shown in percent and closed, although the user changed nothing.
    std::vector<Zone> TakeEdits(std::vector<Zone> stored, bool sameBasis, const std::function<Number(Number)>& convert)
    {
        const std::vector<Zone> rows = Read();
        sameBasis = sameBasis && shown_.size() == rows.size() && withinRange_.size() == rows.size();
        stored.resize(rows.size());
        for (std::size_t zone = 0; zone < rows.size(); ++zone) {
            const auto [lowKept, highKept] = sameBasis ? withinRange_[zone] : std::pair{false, false};
            if (!lowKept || rows[zone].low != shown_[zone].low)
                stored[zone].low = convert(rows[zone].low);
            if (!highKept || rows[zone].high != shown_[zone].high)
                stored[zone].high = convert(rows[zone].high);
        }
        shown_ = rows;
        withinRange_.assign(rows.size(), {true, true});
        return stored;
    }

private:
    std::vector<std::unique_ptr<ZoneEditRow_t>> rows_;
    std::vector<Zone> shown_;
    /// For each zone, whether its low and its high end were shown as stored, not clamped to the field's range.
    std::vector<std::pair<bool, bool>> withinRange_;
};

} // namespace ko
