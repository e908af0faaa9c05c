#pragma once

#include "afx/core/Guard.h"
#include "glo/Exception.h"
#include "glo/Optional.h"

#include <QLineEdit>

#include <cstdint>
#include <string>

namespace afx {

/// A field that needs a value is empty. Catch it before glo::InvalidInput_t to tell the two apart.
class EmptyInput_t : public glo::InvalidInput_t {
public:
    explicit EmptyInput_t(std::source_location where = std::source_location::current())
        : InvalidInput_t(L"No Input", where)
    {
    }
};

/// The kinds of number that an EditCtrl_t reads and writes.
template <class T>
concept FieldNumber = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, std::uint16_t> ||
                      std::same_as<T, std::uint8_t>;

/// A field for a number. It is shown with the decimal sign of the user's locale, as the program shows every number,
/// and read with that sign or the full stop, so that a value typed either way is taken.
///
/// It corrects itself. While the user types, a value above the maximum becomes the maximum; a value below the minimum
/// is left until the focus leaves, so that it can be typed digit by digit. An empty or unreadable text becomes the
/// minimum, if there is one: at once in a field that has a maximum, otherwise when the focus leaves.
///
///     afx::EditCtrl_t weight_{"weight", {.fixed = true, .decimals = 1, .minimum = 0, .maximum = 400}};
class EditCtrl_t : public Guarded_t<QLineEdit> {
public:
    using Limit_t = glo::Optional_t<double>;

    struct Options_t {
        bool fixed = false; ///< Show exactly `decimals` digits after the point, rather than six significant ones.
        int decimals = 1;   ///< The limits are rounded to this too.
        Limit_t minimum = {};
        Limit_t maximum = {};
        bool emptyAllowed = false; ///< An empty text is not replaced by the minimum.
    };

    explicit EditCtrl_t(const char* name);
    EditCtrl_t(const char* name, const Options_t& options);

    /// The number, rounded as the field would show it and brought within the limits. What follows the number is
    /// ignored, and the integer kinds take hexadecimal after "0x". Throws EmptyInput_t or glo::InvalidInput_t.
    /// The limits apply here too because a dialog may read the field before the focus has left it (Enter presses
    /// OK while the caret is still in the field), and a value outside them would then be stored as typed.
    template <FieldNumber T>
    T GetValue() const;

    /// The same, but an unreadable text sets `value` to 0 before it throws; an empty one leaves it alone.
    template <FieldNumber T>
    void GetValue(T& value) const;

    /// For an optional field: absent when the text is empty or unreadable.
    template <FieldNumber T>
    glo::Optional_t<T> FindValue() const;

    /// As GetValue<double>, but not brought within the limits.
    double GetUncheckedDouble() const;

    /// Shows the value, brought within the limits. Edit handlers do not run.
    template <FieldNumber T>
    void SetValue(T value);

    template <FieldNumber T>
    std::wstring Format(T value) const;

    template <FieldNumber T>
    static bool TryParse(T& value, const std::wstring& text);

    /// A limit that is given applies at once.
    void SetMinimum(Limit_t minimum);
    void SetMaximum(Limit_t maximum);

    /// The correction that runs when the focus leaves.
    void ApplyLimits();

    /// To the field's decimals, halves away from zero.
    double Round(double value) const;

    QSize sizeHint() const override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    template <FieldNumber T>
    glo::Optional_t<T> FindUnchecked() const;
    template <FieldNumber T>
    T Clamp(T value) const;

    [[noreturn]] void ThrowUnreadable() const;
    void OnChange();
    void ReplaceMissingNumber();
    void ShowLimit(double limit);

    Options_t options_;
};

} // namespace afx
