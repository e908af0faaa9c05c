/*
 * Carries out the channel's transfers of workouts, schedule, limits, profile, calorie table and
 * goals over its link. Workouts and schedule go as two counted transfers, one after the other,
 * each closed before the next begins. Limits and the profile are single packets, asked for by a
 * command when received. Progress is optional throughout: a null pointer turns the two helpers
 * into no-ops.
 */
#include "ftx_link/Channel.h"

#include "ioa/Packets.h"
#include "thr/PhasedProgress.h"

namespace ftx {

namespace {

void SetPhase(Progress_t* progress, Phase_t phase, std::uint32_t total)
{
    if (progress)
        progress->SetPhase(phase, total);
}

void Advance(Progress_t* progress, std::uint32_t count)
{
    if (progress)
        progress->Advance(count);
}

} // namespace

// Sends the workouts first and then the schedule. An empty set is not skipped: it is still
// announced with a count of 0 and completed.
void Channel_t::SendWorkouts(const Workouts_t& workouts, const Schedule_t& schedule, Progress_t* progress)
{
    // A records packet counts in 16 bits: a larger set would announce a wrong count. Both are checked before
    // anything goes out, so that a schedule too large does not leave the unit with the workouts alone.
    if (workouts.size() > MaxTransferCount || schedule.size() > MaxTransferCount)
        throw glo::OutOfRange_t{L"A unit takes no more than 65535 items in one transfer."};
    StartSend(workouts.size(), Phase_t::SendingWorkouts, progress);
    for (const auto& workout : workouts) {
        Advance(progress, 1);
        link_.SendPacket(workout);
    }
    SendTransferComplete(commands::TransferWorkouts);
    StartSend(schedule.size(), Phase_t::SendingWorkoutOccurrences, progress);
    for (const auto& occurrence : schedule) {
        Advance(progress, 1);
        link_.SendPacket(occurrence);
    }
    SendTransferComplete(commands::TransferWorkoutOccurrences);
}

// Replaces both sets, whatever they held before. The loops trust the announced count and fetch
// exactly that many packets, so a failure in either transfer empties both sets.
void Channel_t::ReceiveWorkouts(Workouts_t& workouts, Schedule_t& schedule, Progress_t* progress)
{
    workouts.clear();
    schedule.clear();
    try {
        const auto count = StartReceive(commands::TransferWorkouts, Phase_t::ReceivingWorkouts, progress);
        // The 16-bit index is wide enough for the largest count: at 65535 the comparison fails
        // before the index could wrap.
        for (std::uint16_t index = 0; index < count; ++index) {
            Advance(progress, 1);
            Workout_t workout;
            link_.GetPacket(workout);
            workouts.insert(std::move(workout));
        }
        // Closes the first transfer before the command for the second goes out.
        EndReceive(commands::TransferWorkouts);
        const auto occurrences =
            StartReceive(commands::TransferWorkoutOccurrences, Phase_t::ReceivingWorkoutOccurrences, progress);
        for (std::uint16_t index = 0; index < occurrences; ++index) {
            Advance(progress, 1);
            WorkoutOccurrence_t occurrence;
            link_.GetPacket(occurrence);
            schedule.insert(std::move(occurrence));
        }
        EndReceive(commands::TransferWorkoutOccurrences);
    } catch (...) {
        // Nothing half received is kept; the failure goes on to the caller.
        workouts.clear();
        schedule.clear();
        throw;
    }
}

// A command is answered by one packet with no count ahead of it, so the progress total is 1.
WorkoutLimits_t Channel_t::GetWorkoutLimits(Progress_t* progress)
{
    SetPhase(progress, Phase_t::ReceivingWorkoutLimits, 1);
    SendCommand(commands::TransferWorkoutLimits);
    WorkoutLimits_t limits;
    link_.GetPacket(limits);
    Advance(progress, 1);
    return limits;
}

CourseLimits_t Channel_t::GetCourseLimits(Progress_t* progress)
{
    SetPhase(progress, Phase_t::ReceivingCourseLimits, 1);
    SendCommand(commands::TransferCourseLimits);
    CourseLimits_t limits;
    link_.GetPacket(limits);
    Advance(progress, 1);
    return limits;
}

// True if the unit lists A1004 with data type D1004. Every other unit is treated as one that uses
// D1016.
bool Channel_t::UsesD1004Profile() const
{
    return GetProtocols().SupportsProtocol({'A', 1004}, {ioa::Protocols_t::DataTypes_t{1004}});
}

void Channel_t::SendUserProfile(const UserProfile_t& profile, Progress_t* progress)
{
    SetPhase(progress, Phase_t::SendingUserProfile, 1);
    // Both packets have the id 993 and differ in layout, 813 bytes against 820, so the choice must
    // rest on the unit's protocols. ReceiveUserProfile makes the same choice.
    if (UsesD1004Profile())
        link_.SendPacket(UserProfilePacket_t{profile});
    else
        link_.SendPacket(D1016UserProfilePacket_t{profile});
    Advance(progress, 1);
}

UserProfile_t Channel_t::ReceiveUserProfile(Progress_t* progress)
{
    SetPhase(progress, Phase_t::ReceivingUserProfile, 1);
    SendCommand(commands::TransferUserProfile);
    UserProfile_t profile;
    if (UsesD1004Profile()) {
        UserProfilePacket_t packet;
        link_.GetPacket(packet);
        // Copied out here, because GetProfile returns a reference into a packet that ends with
        // this block.
        profile = packet.GetProfile();
    } else {
        D1016UserProfilePacket_t packet;
        link_.GetPacket(packet);
        profile = packet.GetProfile();
    }
    Advance(progress, 1);
    return profile;
}

// A single packet, sent without a count, a closing command or progress.
void Channel_t::SendCalorieBurnData(const CalorieBurnData_t& data)
{
    link_.SendPacket(D1014CalorieBurnData_t{data});
}

// Announces the count itself and sends no closing command, unlike SendWorkouts. An empty list
// still announces 0. Progress moves after a goal has been sent, not before.
void Channel_t::SendActivityGoals(const std::vector<ActivityGoal_t>& goals, Progress_t* progress)
{
    // The records packet counts in 16 bits: more goals would announce a wrong count.
    if (goals.size() > MaxTransferCount)
        throw glo::OutOfRange_t{L"A unit takes no more than 65535 items in one transfer."};
    SetPhase(progress, Phase_t::SendingGoals, static_cast<std::uint32_t>(goals.size()));
    link_.SendPacket(ioa::RecordsPacket_t{static_cast<std::uint16_t>(goals.size())});
    for (const auto& goal : goals) {
        link_.SendPacket(D1017ActivityGoal_t{goal});
        Advance(progress, 1);
    }
}

void Channel_t::SendFitnessCommand()
{
    SendCommand(commands::FitnessCommand);
}

} // namespace ftx
