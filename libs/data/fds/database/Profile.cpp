/*
 * Looks after the user, the profile and the workouts that a new user starts with. CreateUser ties
 * these together: it settles which database the user gets, then writes name and profile to it, and
 * adds the built-in workouts if it has none. Those workouts come through a hook that can be set to
 * another source.
 */
#include "fds/Database.h"

#include "fdb/legacy/BuiltInWorkouts.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/account/UserQueries.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/profile/ProfileQueries.h"
#include "fds/convert/ConvertFdbToFdi.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/users/BuiltInWorkouts.h"
#include "fds/users/NewUser.h"
#include "thr/CancelRequested.h"

namespace fds {

namespace {

// Empty when the load leaves no library; otherwise the folder is moved out of its pointer rather
// than copied.
glo::Optional_t<fdb::WorkoutFolder_t> ProgramWorkouts()
{
    glo::AutoPtr_t<fdb::WorkoutFolder_t> library;
    fdb::LoadBuiltInWorkouts(library);
    if (!library)
        return {};
    return std::move(*library);
}

} // namespace

glo::Hook_t<glo::Optional_t<fdb::WorkoutFolder_t>()>& BuiltInWorkouts()
{
    static glo::Hook_t<glo::Optional_t<fdb::WorkoutFolder_t>()> hook;
    // The initializer of a local static runs once, on the first call, so the default is set before
    // a caller can get at the hook and never overwrites what a caller sets later.
    static const bool withProgramWorkouts = (hook.Set(ProgramWorkouts), true);
    (void)withProgramWorkouts;
    return hook;
}

fdb::UserProfileData_t Database_t::GetUserProfile()
{
    if (const auto profile = fdi::LoadProfile())
        return ConvertFdiToFdb_t::GetFdbUserProfile(*profile);
    // The defaults are stored as well as returned, so that the next call finds a profile.
    const fdb::UserProfileData_t& defaults = fdb::MakeDefaultUserProfile();
    SaveUserProfile(defaults);
    return defaults;
}

Id_t Database_t::SaveUserProfile(const fdb::UserProfileData_t& profile)
{
    fdi::Profile_t record = ConvertFdbToFdi_t::ConvertUserProfile({}, profile);
    fdi::SaveProfile(record);
    return record.row.id;
}

UserInfo_t Database_t::GetCurrentUser()
{
    UserInfo_t user;
    if (const auto row = fdi::GetUser()) {
        // A missing name becomes an empty one, which CreateUser takes as the sign of a database
        // not yet given to a user.
        user.name = row->name.GetOr({});
        user.guid = row->guid;
    }
    user.devices = GetDevices();
    user.currentDeviceId = GetCurrentDeviceId();
    return user;
}

std::string Database_t::CreateUser(const NewUser_t& newUser)
{
    const UserInfo_t current = GetCurrentUser();
    // An unnamed current user is filled in where it is; only when the current one has a name is a
    // new database made. This has to come before the writes below, which are meant for the new
    // user.
    std::string guid = current.name.empty() ? current.guid : CreateUserDatabase();
    SetUserName(newUser.name);
    SaveUserProfile(newUser.profile);
    if (!HasWorkouts())
        AddBuiltInWorkouts();
    return guid;
}

std::string Database_t::CreateUserDatabase()
{
    fdi::DatabaseManager_t::Instance().NewDatabase();
    return GetCurrentUser().guid;
}

void Database_t::AddBuiltInWorkouts()
{
    const auto read = BuiltInWorkouts().Get();
    // Both the hook and the library it returns may be empty; in either case no workouts are added
    // and the example folder is not requested.
    if (!read)
        return;
    const auto library = read();
    if (!library)
        return;
    const thr::CancelRequestedFunctor_t never;
    AddWorkoutFolderTree(*library, never, EnsureSystemFolder(fdi::folder_id::ExampleWorkouts));
}

void Database_t::SetUserName(const std::wstring& name)
{
    fdi::SetUserName(name);
}

} // namespace fds
