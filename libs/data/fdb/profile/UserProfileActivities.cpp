/*
 * Finds the settings of one sport in an ordered map and applies operations to all sports by
 * passing them on to UserProfileActivity_t. Merging and comparing pair up entries by their key and
 * skip a sport that only one side has. With no sports at all, the tests that ask about all of them
 * succeed and those that look for one fail.
 */
#include "fdb/profile/UserProfileActivities.h"

#include "glo/Exception.h"

#include <algorithm>

namespace fdb {
namespace {

std::wstring ToLine(std::wstring label, ftx::Sport_t sport)
{
    return std::move(label) + std::to_wstring(static_cast<int>(sport)) + L'\n';
}

} // namespace

const UserProfileActivity_t* UserProfileActivities_t::Find(ftx::Sport_t sport) const
{
    // The pointer leads into the map, so it stays valid while other sports are added and ends with
    // its own entry.
    const auto found = activities_.find(sport);
    return found == activities_.end() ? nullptr : &found->second;
}

UserProfileActivity_t* UserProfileActivities_t::Find(ftx::Sport_t sport)
{
    // The cast takes off only the const that `as_const` put on: this overload runs on an object
    // that is not const.
    return const_cast<UserProfileActivity_t*>(std::as_const(*this).Find(sport));
}

const UserProfileActivity_t& UserProfileActivities_t::Get(ftx::Sport_t sport) const
{
    if (const UserProfileActivity_t* found = Find(sport))
        return *found;

    // The sports present are listed by number, one to a line, to show what the profile held when
    // the lookup failed.
    std::wstring message = ToLine(L"Error accessing UserProfileActivity for sport type: ", sport);
    for (const auto& [known, activity] : activities_)
        message += ToLine(L"Valid Activity Sport type: ", known);
    throw glo::OutOfRange_t{message};
}

UserProfileActivity_t& UserProfileActivities_t::Get(ftx::Sport_t sport)
{
    return const_cast<UserProfileActivity_t&>(std::as_const(*this).Get(sport));
}

void UserProfileActivities_t::Add(const UserProfileActivity_t& activity)
{
    const ftx::Sport_t sport = activity.GetSportOrOther();
    // `try_emplace` leaves an existing entry untouched, so of two settings without a sport the
    // second is dropped, as both go under Other. The key alone says Other then; the stored `sport`
    // stays unknown.
    activities_.try_emplace(sport, activity);
}

void UserProfileActivities_t::MergeFrom(const UserProfileActivities_t& other)
{
    for (auto& [sport, activity] : activities_) {
        if (const UserProfileActivity_t* theirs = other.Find(sport))
            activity.MergeFrom(*theirs);
    }
}

glo::Optional_t<std::uint8_t> UserProfileActivities_t::GetRestingHeartRate() const
{
    for (const auto& [sport, activity] : activities_) {
        if (activity.restingHeartRate)
            return activity.restingHeartRate;
    }
    return {};
}

void UserProfileActivities_t::SetRestingHeartRate(glo::Optional_t<std::uint8_t> heartRate)
{
    // An empty value clears the rate in every sport. A sport added later keeps its own, so this
    // has to be called again after Add if they are to agree.
    for (auto& [sport, activity] : activities_)
        activity.restingHeartRate = heartRate;
}

bool UserProfileActivities_t::AreZonesSet() const
{
    return std::ranges::all_of(activities_, &UserProfileActivity_t::AreZonesSet, &Map_t::value_type::second);
}

std::set<std::wstring> UserProfileActivities_t::GetMissingZoneNames() const
{
    std::set<std::wstring> names;
    // `merge` moves over only names that are not there yet: two sports without speed zones give
    // one entry.
    for (const auto& [sport, activity] : activities_)
        names.merge(activity.GetMissingZoneNames());
    return names;
}

void UserProfileActivities_t::FillMissingZones()
{
    for (auto& [sport, activity] : activities_)
        activity.FillMissingZones();
}

bool UserProfileActivities_t::HasCalorieBurnData() const
{
    return std::ranges::any_of(activities_, [](const auto& entry) { return entry.second.calorieBurn.IsPresent(); });
}

ftx::CalorieBurnData_t UserProfileActivities_t::GetCalorieBurnData() const
{
    ftx::CalorieBurnData_t data;
    // Each sport gets an entry, with or without a table, so the entries do not tell whether there
    // is any data; HasCalorieBurnData does.
    for (const auto& [sport, activity] : activities_)
        data[sport] = activity.calorieBurn.GetOr({});
    return data;
}

bool UserProfileActivities_t::Matches(const UserProfileActivities_t& other) const
{
    // Two profiles without a common sport match, as nothing is left to compare.
    return std::ranges::all_of(activities_, [&](const auto& entry) {
        const UserProfileActivity_t* theirs = other.Find(entry.first);
        return !theirs || entry.second.Matches(*theirs);
    });
}

} // namespace fdb
