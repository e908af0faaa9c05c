#include "afx/controls/DateTimeCtrl.h"

#include "afx/dialog/Layout.h"
#include "glo/win/Locale.h"

#include <QRegularExpression>

#include <algorithm>

namespace afx {
namespace {

constexpr int FirstTmYear = 1900;

QString GetPicture(win::LocaleItem_t item)
{
    static const QRegularExpression halfOfDay{"t+"};
    return Text_t{win::GetLocaleInfo(glo::UserLocale, item)}.replace(halfOfDay, "AP");
}

} // namespace

DateTimeCtrl_t::DateTimeCtrl_t(const char* name, const glo::UserUtcOffsetBase_t& offsets) : offsets_(offsets)
{
    setObjectName(name);
    setFocusProxy(&date_);

    // The pickers hold bare fields, in which no hour is missing or doubled.
    date_.setTimeSpec(Qt::UTC);
    time_.setTimeSpec(Qt::UTC);
    date_.setCalendarPopup(true);
    date_.setDisplayFormat(GetPicture(win::LocaleItem_t::ShortDatePicture));
    SetFormat({});
    LayOut(*this, Row({date_, time_}), Margins_t::None);
}

void DateTimeCtrl_t::Init(Zone_t zone, glo::Time_t minimum, glo::Time_t maximum, glo::Time_t value)
{
    SetRange(zone, minimum, maximum);
    SetFormat(value);
    SetTime(zone, value);
}

void DateTimeCtrl_t::SetRange(Zone_t zone, glo::Time_t minimum, glo::Time_t maximum)
{
    glo::Assert(minimum <= maximum);
    minimum_ = minimum;
    maximum_ = maximum;
    // Only the date picker takes the range: a range of the time picker would hold on every day, not only on the first
    // and the last. A time beyond the range on one of those days is brought within it when read.
    const QSignalBlocker loading{date_};
    date_.setDateRange(ToFields(zone, minimum).date(), ToFields(zone, maximum).date());
}

void DateTimeCtrl_t::SetFormat(glo::Optional_t<glo::Time_t> value)
{
    const bool utc = value && offsets_.GetUtcOffset(*value) == glo::TimeSpan_t{};
    const QSignalBlocker loading{time_};
    time_.setDisplayFormat(GetPicture(win::LocaleItem_t::TimePicture) + (utc ? " 'UTC'" : ""));
}

void DateTimeCtrl_t::SetTime(Zone_t zone, glo::Time_t value)
{
    const QSignalBlocker loadingDate{date_};
    const QSignalBlocker loadingTime{time_};
    const QDateTime fields = ToFields(zone, value);
    date_.setDate(fields.date());
    time_.setTime(fields.time());
}

glo::Time_t DateTimeCtrl_t::GetTime() const
{
    const std::time_t shown = QDateTime{date_.date(), time_.time(), Qt::UTC}.toSecsSinceEpoch();
    std::tm fields{};
    gmtime_r(&shown, &fields);
    fields.tm_isdst = -1;
    const std::int64_t seconds = shown - std::llround(offsets_.GetUtcOffset(fields).GetSeconds());
    // The time picker has no range (see SetRange), so the instant is brought within the range that the date keeps.
    return glo::Time_t{std::clamp<std::int64_t>(seconds, minimum_.GetSeconds(), maximum_.GetSeconds())};
}

void DateTimeCtrl_t::OnChange(const std::function<void()>& handler)
{
    Connect(date_, &QDateEdit::dateChanged, *this, handler);
    Connect(time_, &QTimeEdit::timeChanged, *this, handler);
}

QDateTime DateTimeCtrl_t::ToFields(Zone_t zone, glo::Time_t time) const
{
    const std::tm fields = zone == Zone_t::System ? time.ToLocalTm() : time.ToTmWithOffset(offsets_.GetUtcOffset(time));
    return {{FirstTmYear + fields.tm_year, fields.tm_mon + 1, fields.tm_mday},
            {fields.tm_hour, fields.tm_min, fields.tm_sec},
            Qt::UTC};
}

} // namespace afx
