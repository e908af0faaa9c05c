#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "fdb/profile/ZoneSet.h"

#include <QTimeEdit>

#include <string>

// Speeds are held in metres per second. The user sees them either as a pace, minutes and seconds per distance unit in a
// picker of "m:ss", or as a speed in distance units per hour with two decimals, in the units of the moment. Both are
// confined to 1 to 60 miles per hour, whatever the units.
namespace ko {

inline constexpr double MetresPerMile = 1609.344;
inline constexpr double LowestSpeed = MetresPerMile / 3600; ///< Metres per second.
inline constexpr double HighestSpeed = MetresPerMile / 60;  ///< Metres per second.
inline constexpr double FastestPace = 60 / MetresPerMile;   ///< Seconds per metre.
inline constexpr double SlowestPace = 3599 / MetresPerMile; ///< Seconds per metre.

double ClampPace(double secondsPerMetre);
double ClampSpeed(double metresPerSecond);

/// A pace in seconds per metre as the time that a picker shows, in the pace unit of the moment.
QTime PaceToPickerTime(double secondsPerMetre);
/// The pace that a picker shows, in seconds per metre, within the limits.
double PickerTimeToPace(const QTime& time);

/// The controls of one speed zone: a low and a high pace picker, a low and a high speed field, and a name. Only the
/// pickers or only the fields are shown. The row holds no zone of its own: it reads and writes its controls.
class SpeedZoneRow_t {
public:
    static constexpr int NameLimit = 15;

    /// Named `<name>LowPace`, `<name>HighPace`, `<name>LowSpeed`, `<name>HighSpeed` and `<name>Name`. The fields'
    /// range is that of the speed unit of the moment.
    explicit SpeedZoneRow_t(const std::string& name);

    QTimeEdit& GetPicker(int end) { return end == 0 ? lowPace_ : highPace_; }
    afx::EditCtrl_t& GetField(int end) { return end == 0 ? lowSpeed_ : highSpeed_; }
    afx::EditCtrlMB_t& GetName() { return name_; }

    /// Reads the fields when `asSpeed`, else the pickers.
    fdb::SpeedZone_t GetZone(bool asSpeed);
    /// Shows the fields when `asSpeed`, else the pickers.
    void SetZone(bool asSpeed, const fdb::SpeedZone_t& zone);

    /// Enables the controls of one end.
    void SetEndEnabled(int end, bool enabled);

private:
    float ReadPicker(int end);
    float ReadField(int end);
    void WritePicker(int end, float speed);
    void WriteField(int end, float speed);

    /// The speed that each end was last given, and what its picker and its field then showed: an end that the user
    /// left as it was gives that speed back, so that switching forms or confirming changes nothing by rounding. A
    /// speed beyond the limits, 0 among them, is shown at a limit and gives back what is shown.
    struct Written_t {
        float speed = 0;
        bool withinLimits = false;
        QTime pace;
        std::wstring field;
    };
    Written_t written_[2];

    afx::Ctrl_t<QTimeEdit> lowPace_;
    afx::Ctrl_t<QTimeEdit> highPace_;
    afx::EditCtrl_t lowSpeed_;
    afx::EditCtrl_t highSpeed_;
    afx::EditCtrlMB_t name_;
};

} // namespace ko
