#include "dialogs/profile/UserProfileDialog.h"

#include "accounts/Database.h"
#include "afx/dialog/FieldLeft.h"
#include "dialogs/Strings.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/ProfileChecks.h"
#include "fds/Database.h"
#include "glo/win/MessageBox.h"
#include "mat/Units.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace ko {
namespace {

constexpr double MostWeight = 65535;
constexpr double LowestRestingHeartRate = 1;
constexpr double HighestRestingHeartRate = 240;
constexpr std::uint8_t NoZoneLimit = 240;
constexpr int WeightDigits = 7;
constexpr int HeartRateDigits = 4;
constexpr int NameCharacters = 24;
constexpr int DefaultBirthYear = 1970;

const mat::UnitConverterIntf_t& Weight()
{
    return *mat::Units_t::Get().GetWeightConverter();
}

/// The sport's settings, or a new user's when the profile lacks the sport. A profile without one of the sports, as a
/// damaged or partly imported account can hold, would otherwise keep the sheet from opening at all, with nothing that
/// the user could do about it; this way the tab shows the sport's defaults, and OK adds the sport to the profile.
const fdb::UserProfileActivity_t& SportOf(const fdb::UserProfileData_t& profile, ftx::Sport_t sport)
{
    if (const fdb::UserProfileActivity_t* activity = profile.GetActivities().Find(sport))
        return *activity;
    return fdb::MakeDefaultUserProfile().GetActivities().Get(sport);
}

} // namespace

UserProfileDialog_t::UserProfileDialog_t(const fdb::UserProfileData_t& profile, const std::wstring& name,
                                         QWidget* owner)
    : Dialog_t(dialogs::strings::UserProfile, L"UserProfileDialog", owner),
      oldName_(name),
      name_(name),
      profile_(profile),
      running_("running", dialogs::strings::Running, SportOf(profile, ftx::Sport_t::Running),
               [this] { return GetRestingHeartRate(); }),
      biking_("biking", dialogs::strings::Biking, SportOf(profile, ftx::Sport_t::Biking),
              [this] { return GetRestingHeartRate(); }),
      other_("other", dialogs::strings::Other, SportOf(profile, ftx::Sport_t::Other),
             [this] { return GetRestingHeartRate(); }),
      weight_("weight", {.fixed = true, .decimals = 1, .minimum = 0, .maximum = MostWeight}),
      male_("male", dialogs::strings::Male),
      female_("female", dialogs::strings::Female),
      restingHeartRate_("restingHeartRate", {.fixed = false,
                                             .decimals = 0,
                                             .minimum = LowestRestingHeartRate,
                                             .maximum = HighestRestingHeartRate,
                                             .emptyAllowed = true})
{
    namespace strings = dialogs::strings;
    nameEdit_.setMinimumWidth(afx::TextSize(nameEdit_, NameCharacters).width());
    afx::SetWidthInDigits(weight_, WeightDigits);
    afx::SetWidthInDigits(restingHeartRate_, HeartRateDigits);
    birthDate_.setCalendarPopup(true);
    // A year of birth needs its century.
    QString format = QLocale{}.dateFormat(QLocale::ShortFormat);
    if (!format.contains("yyyy"))
        format.replace("yy", "yyyy");
    birthDate_.setDisplayFormat(format);
    birthDate_.setAlignment(Qt::AlignRight);
    // Made in the order of reading, so that the keyboard goes through the dialog that way: the pages before the form
    // that holds them, the gender's panel when its row is laid out, and the buttons last.
    for (ActivityPage_t* page : {&running_, &biking_, &other_})
        sheet_.AddPage(*page);
    auto* gender = new QWidget;

    SetForm(afx::Column(
                {afx::Row({afx::Form({{strings::UserName, nameEdit_},
                                      {strings::Weight, afx::Row({weight_, weightUnit_, afx::Stretch()})},
                                      {strings::BirthDate, afx::Row({birthDate_, afx::Stretch()})},
                                      {strings::RestingHeartRate,
                                       afx::Row({restingHeartRate_, strings::Bpm, afx::Stretch()})}}),
                           afx::Gap(),
                           afx::Align(afx::Form({{strings::Gender, afx::Panel(*gender, afx::Row({male_, female_}))}}),
                                      Qt::AlignTop)}),
                 afx::Grow(sheet_), Buttons()}),
            afx::Sizing_t::Resizable);
    afx::OnEdit(restingHeartRate_, [this] { OnRestingHeartRateEdited(); });
    afx::OnFieldLeft(restingHeartRate_, validation_.Guard([this] { ValidateRestingHeartRate(); }));
}

UserProfileDialog_t::~UserProfileDialog_t() = default;

ActivityPage_t* UserProfileDialog_t::Pages(std::size_t index)
{
    ActivityPage_t* pages[]{&running_, &biking_, &other_};
    return pages[index];
}

void UserProfileDialog_t::OnInitDialog()
{
    afx::SetText(nameEdit_, name_);

    const QDate birth{profile_.GetBirthYear().GetOr(DefaultBirthYear), profile_.GetBirthMonth().GetOr(1),
                      profile_.GetBirthDay().GetOr(1)};
    // The picker takes no day that its month lacks, such as 30 February: such a stored date shows as a profile
    // without one would, and OK stores that.
    birthDate_.setDate(birth.isValid() ? birth : QDate{DefaultBirthYear, 1, 1});

    weight_.SetValue(static_cast<float>(Weight().BaseToMajor(profile_.GetWeight().GetValueOrZero())));
    weightUnit_.SetText(Weight().GetMajorUnitLabel());

    const bool female = profile_.GetGender() == glo::Optional_t{fdb::UserProfileData_t::Gender_t::Female};
    male_.setChecked(!female);
    female_.setChecked(female);

    restingHeartRate_.clear();
    if (const fdb::UserProfileActivity_t* running = profile_.GetActivities().Find(ftx::Sport_t::Running);
        running && running->restingHeartRate)
        restingHeartRate_.SetValue(*running->restingHeartRate);

    // Every tab is made now, so that OK can read the tabs that the user never opened.
    sheet_.Create(0);
    OnRestingHeartRateEdited();
    nameEdit_.setFocus();
}

glo::Optional_t<std::uint8_t> UserProfileDialog_t::GetRestingHeartRate() const
{
    return restingHeartRate_.FindValue<std::uint8_t>();
}

void UserProfileDialog_t::OnRestingHeartRateEdited()
{
    for (std::size_t index = 0; index < 3; ++index)
        Pages(index)->UpdateReserveLabel();
}

bool UserProfileDialog_t::ValidateRestingHeartRate()
{
    const Validation_t::Hold_t hold{validation_};
    const glo::Optional_t<std::uint8_t> resting = SettleOptionalValue<std::uint8_t>(restingHeartRate_);
    std::uint8_t lowestMaximum = std::numeric_limits<std::uint8_t>::max();
    std::uint8_t lowestZone1 = NoZoneLimit;
    bool anyZone1 = false;
    for (std::size_t index = 0; index < 3; ++index) {
        HeartRateZonesPage_t& page = Pages(index)->GetHeartRatePage();
        lowestMaximum = std::min(lowestMaximum, page.GetMaxHeartRate());
        if (const auto low = page.GetZone1LowBpm()) {
            lowestZone1 = std::min(lowestZone1, *low);
            anyZone1 = true;
        }
    }
    const std::wstring message = fdb::RestingHeartRateErrorText(
        resting, anyZone1 ? glo::Optional_t<std::uint8_t>{lowestZone1} : glo::Optional_t<std::uint8_t>{},
        lowestMaximum);
    if (message.empty()) {
        profile_.GetActivities().SetRestingHeartRate(resting);
    } else {
        // The value that was accepted last comes back. Without one the field was empty when it was last accepted, so
        // emptying it takes back what was typed since, as an undo of the typing would.
        if (const auto stored = profile_.GetActivities().GetRestingHeartRate())
            restingHeartRate_.SetValue(*stored);
        else
            restingHeartRate_.clear();
        OnRestingHeartRateEdited();
        ShowWarning(message);
        RefocusControl(&restingHeartRate_);
    }
    return message.empty();
}

void UserProfileDialog_t::OnOK()
{
    if (!ValidateRestingHeartRate())
        return;
    for (std::size_t index = 0; index < 3; ++index) {
        ActivityPage_t& page = *Pages(index);
        if (!page.Apply())
            return;
        fdb::UserProfileActivities_t& activities = profile_.GetActivities();
        if (fdb::UserProfileActivity_t* own = activities.Find(page.GetSport()))
            *own = page.GetActivity();
        else
            activities.Add(page.GetActivity());
    }
    profile_.GetActivities().SetRestingHeartRate(GetRestingHeartRate());

    const std::wstring typed = afx::GetText(nameEdit_);
    if (typed.empty() && typed != oldName_) {
        win::ShowMessageBox(win::ResourceString_t{dialogs::strings::EnterUserName}.GetText());
        return;
    }
    name_ = typed;

    const QDate birth = birthDate_.date();
    profile_.SetBirthYear(static_cast<std::uint16_t>(birth.year()));
    profile_.SetBirthMonth(static_cast<std::uint8_t>(birth.month()));
    profile_.SetBirthDay(static_cast<std::uint8_t>(birth.day()));
    profile_.SetGender(male_.isChecked() ? fdb::UserProfileData_t::Gender_t::Male
                                         : fdb::UserProfileData_t::Gender_t::Female);
    profile_.SetWeight(static_cast<float>(Weight().MajorToBase(SettleValue<float>(weight_))));
    profile_.SetTimeStamp(glo::Time_t{});
    Dialog_t::OnOK();
}

void UserProfileDialog_t::OnCancel()
{
    SavePosition();
    Dialog_t::OnCancel();
}

bool ShowUserProfile()
{
    auto& front = Database_t::Instance();
    if (!front.IsUserOpen())
        return false;
    const std::wstring name = front.GetCurrentUser().name;
    UserProfileDialog_t dialog{front.GetUserProfile(), name};
    if (dialog.DoModal() != afx::DialogResult_t::Ok)
        return false;
    front.SaveUserProfile(dialog.GetProfile());
    if (dialog.GetName() != dialog.GetOldName()) {
        fds::Database_t::Instance().SetUserName(dialog.GetName());
        front.RefreshCurrentUser();
    }
    return true;
}

} // namespace ko
