#pragma once

#include "fdb/Forward.h"
#include "fdb/profile/UserProfileActivity.h"
#include "ftx/CalorieBurnData.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace fdb {

/// The settings of each sport, in the order of the sports. A profile normally has all three.
///
/// The map holds and finds the sports; what is made of all of them at once is made where the file or element is: the
/// unit's settings and sport files (the bikes of the settings kept under cycling among them) by the profile's FIT
/// conversion, the per-sport elements, the calorie-burn extension and the assessments by its XML conversion, each
/// asking the settings of one sport here. A resting heart rate that no sport has goes to a unit as the field's
/// invalid value, 255, by the message's optional field, so the map gives only the optional itself.
class UserProfileActivities_t {
public:
    using Map_t = std::map<ftx::Sport_t, UserProfileActivity_t>;

    UserProfileActivities_t() = default;
    explicit UserProfileActivities_t(Map_t activities) : activities_(std::move(activities)) {}

    Map_t::const_iterator begin() const { return activities_.begin(); }
    Map_t::const_iterator end() const { return activities_.end(); }
    std::size_t size() const { return activities_.size(); }

    /// Null for a sport that is not here.
    const UserProfileActivity_t* Find(ftx::Sport_t sport) const;
    UserProfileActivity_t* Find(ftx::Sport_t sport);
    /// Raises glo::OutOfRange_t for a sport that is not here.
    const UserProfileActivity_t& Get(ftx::Sport_t sport) const;
    UserProfileActivity_t& Get(ftx::Sport_t sport);

    /// Under its sport, or Other when it names none. The first settings of a sport stay.
    void Add(const UserProfileActivity_t& activity);
    /// Merges the sports that both have.
    void MergeFrom(const UserProfileActivities_t& other);

    /// An athlete has one resting heart rate: that of the first sport that knows it. There is no variant with 255 for
    /// unknown: the FIT writer leaves an unknown field at its invalid value itself.
    glo::Optional_t<std::uint8_t> GetRestingHeartRate() const;
    void SetRestingHeartRate(glo::Optional_t<std::uint8_t> heartRate);

    /// These three are those of UserProfileActivity_t, over all sports.
    bool AreZonesSet() const;
    std::set<std::wstring> GetMissingZoneNames() const;
    void FillMissingZones();

    bool HasCalorieBurnData() const;
    /// With empty entries for a sport that has no table.
    ftx::CalorieBurnData_t GetCalorieBurnData() const;

    /// Compares the sports that both have.
    bool Matches(const UserProfileActivities_t& other) const;
    /// Exact, unlike Matches: the comparison that lets an unknown value or a small difference pass is Matches, which
    /// the profile's own comparison uses; this one holds a copy or a record read back to what it came from.
    bool operator==(const UserProfileActivities_t&) const = default;

    /// Replaces all sports. Raises BadStream_t, and then changes nothing: keeping the sports read before the damage
    /// would leave a profile short of sports that the next save would store as the athlete's.
    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

private:
    Map_t activities_;
};

} // namespace fdb
