/*
 * Gives each text of these dialogs a constant that pairs a number with the English wording. No
 * number occurs twice, but they do not follow the order of the file, so a new one has to be
 * checked against the whole list. An ampersand marks the letter after it as the keyboard shortcut,
 * and letters should differ within one form. %1$@ and %2$@ are places for arguments, numbered so
 * that a translation can reorder them. Being inline constexpr, each constant is a single object
 * across all sources that include the header.
 */
#pragma once

#include "glo/win/ResourceString.h"

// Texts of the dialogs of accounts, of the profile and of single items.
namespace ko::dialogs::strings {

inline constexpr win::String_t Running{158, L"Running"};
inline constexpr win::String_t Biking{159, L"Biking"};
inline constexpr win::String_t Other{160, L"Other"};

inline constexpr win::String_t EnterUserName{203, L"Please enter a user name."};
inline constexpr win::String_t Cancel{457, L"Cancel"};
inline constexpr win::String_t ExitApplication{458, L"Exit Application"};

// The new account.
inline constexpr win::String_t NewUserTitle{31501, L"Add New User Account"};
// The three labels of this form take E, A and N, so no two compete for a shortcut.
inline constexpr win::String_t EnterAccountName{31502, L"&Enter a user account name:"};
inline constexpr win::String_t AddDeviceForUser{31503, L"&Add a device for this user account:"};
inline constexpr win::String_t OptionalNickName{31504, L"Type in an optional \"&Nick Name\" for this device:"};
// Adjacent literals are joined with nothing between them, so the space after "later" has to stay
// at the end of the first piece.
inline constexpr win::String_t IncorporateLegacyData{
    31505, L"Incorporate legacy Korrimo user data into this new user account.  (Note: this can always be done later "
           L"from the Import menu.)"};
inline constexpr win::String_t NoDeviceFound{31506, L"No device is connected."};
inline constexpr win::String_t Devices{31507, L"Devices"};

// The first start.
inline constexpr win::String_t StartupTitle{31510, L"New User Startup"};
inline constexpr win::String_t NewFormatNeeded{
    31511, L"In order to use this version of Velmor Korrimo(r), user accounts must be in the new format."};
inline constexpr win::String_t SelectStartOption{31512, L"Select an option for getting started:"};
// This choice and the two after it have no ampersand, so they offer no shortcut letter of their
// own.
inline constexpr win::String_t AddNewAccount{31513, L"Add a new user account"};
inline constexpr win::String_t AccountsFromLegacy{31514, L"Add new user accounts from selected legacy user accounts"};
inline constexpr win::String_t MergeLegacyIntoNew{31515,
                                                  L"Merge existing legacy user accounts into a new user account"};
inline constexpr win::String_t Continue{31516, L"Continue"};
// The number lies far from those of its neighbours. The space that parts the two sentences closes
// the first literal, and without it they would run together.
inline constexpr win::String_t SelectLegacyForNewAccounts{
    452, L"Select the legacy user accounts for which you would like Velmor Korrimo(r) to create new user accounts. "
         L"(This process can always be done at a later time from the User menu.)"};

// Adding a device.
inline constexpr win::String_t AddDeviceTitle{31520, L"Add User Device"};
inline constexpr win::String_t SelectAccountForDevice{
    31521, L"Select the &user account to which you want to add this device."};
inline constexpr win::String_t ConnectDevice{
    31522, L"Connect the device you want to add to the PC, and select it in the list below."};

// The commands that open them.
inline constexpr win::String_t NewUserCommand{31530, L"Add &New User Account..."};
// Two texts in one, divided by the newline: a full sentence, then a short name for the command.
// The other command prompts below have the same shape, and a translation must keep the newline.
inline constexpr win::String_t NewUserPrompt{31531, L"Create a new user account.\nNew user account"};

// The profile.
inline constexpr win::String_t UserProfile{31540, L"User Profile"};
inline constexpr win::String_t UserName{31541, L"&Name:"};
// The caption needs no shortcut, as the two choices have their own, M and F.
inline constexpr win::String_t Gender{31542, L"Gender:"};
inline constexpr win::String_t Male{31543, L"&Male"};
inline constexpr win::String_t Female{31544, L"&Female"};
inline constexpr win::String_t Weight{31545, L"&Weight:"};
inline constexpr win::String_t BirthDate{31546, L"&Birth Date:"};
inline constexpr win::String_t RestingHeartRate{31547, L"&Resting Heart Rate:"};
inline constexpr win::String_t Bpm{31548, L"bpm"};
inline constexpr win::String_t Zones{31549, L"&Zones:"};
// The shortcut is G, because Weight already has W.
inline constexpr win::String_t GearWeight{31550, L"&Gear Weight:"};
// The shortcut is I, because Birth Date already has B.
inline constexpr win::String_t Bikes{31551, L"B&ikes"};
inline constexpr win::String_t Speed{393, L"Speed"};
inline constexpr win::String_t HeartRate{394, L"Heart Rate"};
inline constexpr win::String_t Power{395, L"Power"};
inline constexpr win::String_t HeartRateZones{31552, L"Heart Rate Zones"};
inline constexpr win::String_t MaxHeartRate{31553, L"Max &Heart Rate:"};
// The percent sign is a plain character here, as in Percent and PercentOfFtp. A place for an
// argument also needs the number and the $@, as in ZoneNumber.
inline constexpr win::String_t PercentOfReserve{390, L"% HR Reserve"};
inline constexpr win::String_t Percent{10916, L"%"};
inline constexpr win::String_t ResetToDefaults{31554, L"Reset &To Defaults"};
// The argument is the number of the zone: 3 gives "Zone 3".
inline constexpr win::String_t ZoneNumber{31555, L"Zone %1$@"};
inline constexpr win::String_t Low{31556, L"Low:"};
inline constexpr win::String_t High{31557, L"High:"};
inline constexpr win::String_t ZoneName{31558, L"Name:"};
inline constexpr win::String_t SpeedZones{31559, L"Speed Zones"};
inline constexpr win::String_t PowerZones{31560, L"Power Zones"};
inline constexpr win::String_t FunctionalThresholdPower{31561, L"Functional Threshold &Power:"};
inline constexpr win::String_t Watts{31562, L"Watts"};
inline constexpr win::String_t PercentOfFtp{31563, L"% FTP"};
inline constexpr win::String_t BikeDetails{31564, L"Bike Details"};
// The bike's labels form a set of their own, with N, O, R, W, S and A. N, R and W also occur among
// the profile's labels above, so the two sets would clash if they were put on one form.
inline constexpr win::String_t BikeName{31565, L"Bike &Name:"};
inline constexpr win::String_t Odometer{31566, L"&Odometer:"};
inline constexpr win::String_t ResetOdometer{31567, L"&Reset Odometer"};
inline constexpr win::String_t BikeWeight{31568, L"Bike &Weight:"};
inline constexpr win::String_t WheelSize{31569, L"Wheel &Size:"};
inline constexpr win::String_t Millimetres{31570, L"mm"};
inline constexpr win::String_t AutoWheelSize{31571, L"&Auto Wheel Size"};
inline constexpr win::String_t UserProfileCommand{31572, L"User &Profile..."};
inline constexpr win::String_t UserProfilePrompt{31573, L"Edit the profile of the user.\nUser profile"};

// A new activity.
inline constexpr win::String_t ActivityProperties{305, L"Activity Properties"};
// The first argument is the earliest time allowed and the second the latest. Swapped, the message
// would name a range that ends before it starts.
inline constexpr win::String_t StartTimeOutOfRange{
    306, L"The start time is out of the valid range.  Please enter a start time between %1$@ and %2$@."};
// One of the two values is enough, so this text fits only when both are unusable.
inline constexpr win::String_t TimeOrDistanceNeeded{
    307, L"You must enter either a valid time or distance to create a new activity."};
inline constexpr win::String_t StartTime{31580, L"&Start Time:"};
inline constexpr win::String_t TotalDistance{31581, L"Total &Distance:"};
inline constexpr win::String_t TotalTime{31582, L"Total &Time:"};
inline constexpr win::String_t HoursMinutesSeconds{31583, L"hr:min:sec"};
// The shortcut is P, because Start Time has S. The eight letters of this form, S, D, T, P, C, A, X
// and E, all differ, and a further label needs one outside that list.
inline constexpr win::String_t SportLabel{31584, L"S&port:"};
inline constexpr win::String_t TotalCalories{31585, L"Total &Calories:"};
inline constexpr win::String_t Calories{31586, L"cal"};
inline constexpr win::String_t AverageHeartRate{31587, L"&Average Heart Rate:"};
inline constexpr win::String_t MaximumHeartRate{31588, L"Ma&ximum Heart Rate:"};
inline constexpr win::String_t MaximumSpeed{31589, L"Maximum Sp&eed:"};
// The shortcut is N here but A in the tree's menu, so the two commands cannot share one constant.
inline constexpr win::String_t NewActivityCommand{31590, L"&New Activity..."};
/// The same command in the history tree's own menu.
inline constexpr win::String_t NewActivityTreeCommand{31601, L"New &Activity"};
inline constexpr win::String_t NewActivityPrompt{31591,
                                                 L"Create a new activity to put into the history.\nNew activity"};

// Courses and their points.
inline constexpr win::String_t CourseProperties{31592, L"Course Properties"};
inline constexpr win::String_t CourseName{31593, L"&Name:"};
// The newline is a line break within one message here, not the divider that the command prompts
// use. The same holds for CourseNameTaken.
inline constexpr win::String_t CourseNameEmpty{
    338, L"The course name does not contain any characters.\nPlease reenter the course name and try again."};
inline constexpr win::String_t CourseNameTaken{
    339, L"The course name you entered already exists in your course list.\nPlease reenter the course name and try "
         L"again."};
inline constexpr win::String_t CoursePointProperties{31594, L"Course Point Properties"};
// The wording equals that of CourseName and UserName, but the number is its own, so one label can
// be changed or translated without touching the others.
inline constexpr win::String_t CoursePointName{31595, L"&Name:"};
inline constexpr win::String_t CoursePointSymbol{31596, L"&Symbol:"};
inline constexpr win::String_t EditCommand{31597, L"&Edit..."};
// One prompt serves both a course and a course point, so the wording has to fit either.
inline constexpr win::String_t EditPrompt{31598, L"Edit the name of the course, or the course point.\nEdit"};
// The numbers of the point names cannot be reckoned from their position. Generic has 10993, and
// Sprint, fifteen places further on, has 11009 and not 11008.
inline constexpr win::String_t PointGeneric{10993, L"Generic"};
inline constexpr win::String_t PointSummit{10994, L"Summit"};
inline constexpr win::String_t PointValley{10995, L"Valley"};
inline constexpr win::String_t PointWater{10996, L"Water"};
inline constexpr win::String_t PointFood{10997, L"Food"};
inline constexpr win::String_t PointDanger{10998, L"Danger"};
inline constexpr win::String_t PointLeft{10999, L"Left"};
inline constexpr win::String_t PointRight{11000, L"Right"};
inline constexpr win::String_t PointStraight{11001, L"Straight"};
inline constexpr win::String_t PointFirstAid{11002, L"First Aid"};
inline constexpr win::String_t PointFourthCategory{11003, L"4th Category"};
inline constexpr win::String_t PointThirdCategory{11004, L"3rd Category"};
inline constexpr win::String_t PointSecondCategory{11005, L"2nd Category"};
inline constexpr win::String_t PointFirstCategory{11006, L"1st Category"};
inline constexpr win::String_t PointHorsCategory{11007, L"Hors Category"};
inline constexpr win::String_t PointSprint{11009, L"Sprint"};

// Devices.
inline constexpr win::String_t AddDeviceCommand{31599, L"Add New &Device..."};
inline constexpr win::String_t AddDevicePrompt{31600, L"Register a connected device for a user account.\nAdd device"};
inline constexpr win::String_t UnknownDeviceTitle{31602, L"New Device"};
// The argument is the unit id: 8 gives "The device with the unit ID 8 is connected, ...".
inline constexpr win::String_t UnknownDeviceMessage{
    31603, L"The device with the unit ID %1$@ is connected, but it does not belong to any user account yet."};
inline constexpr win::String_t UnknownDeviceNewAccount{31604, L"Make a &new user account for this device"};
// The argument is the name of the account, and the quotation marks around it belong to the text.
// The shortcut A differs from the N of the choice above, so both can be reached by key.
inline constexpr win::String_t UnknownDeviceOpenAccount{31605, L"&Add this device to the user account \"%1$@\""};

} // namespace ko::dialogs::strings
