/*
 * Turns the description of a fitness unit into capability numbers and limits. The factory checks
 * the size of the file, reads its root namespace and then builds the reader for that version. For
 * version 2, GetCapabilities walks the data types of the mass storage mode in document order, with
 * one set of numbers and one set of flags carried from type to type, and then adds the numbers of
 * the base. The limits come from the extensions of a data type and are looked up separately.
 */
#include "fdx/massstorage/VelmorDeviceFile.h"

#include "devicexml/FitnessLimits.h"
#include "fdx/massstorage/VelmorMassStorage.h"
#include "glo/NoCase.h"
#include "glo/win/ResourceString.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/Reader.h"
#include "zdx/DataTypeTests.h"
#include "zdx/Device.h"
#include "zdx/Exception.h"
#include "zdx/Names.h"
#include "zdx/Strings.h"

#include <string_view>

namespace fdx {

namespace {

using DataType_t = devicexml::DataType_t<MSTOR2::Tag_t>;

/// What a walk of the FIT file types has met so far; each flag stays set once it is.
struct FitFlags_t {
    // "Both" is set by a type that allows input and output, "In" by one that allows input alone; a
    // type with output alone sets neither.
    bool settingsBoth = false;
    bool settingsIn = false;
    bool sportBoth = false;
    bool sportIn = false;
    bool zones = false;
};

bool Named(const DataType_t& type, std::wstring_view name)
{
    return glo::EqualsIgnoringCase(type.name, name);
}

// Must be called in document order with the same set and flags, as what earlier types left in them
// decides what later ones add.
void AddFitnessNumbers(const DataType_t& type, std::set<int>& numbers, FitFlags_t& flags)
{
    const bool in = zdx::HasFileInputToUnit(type);
    const bool out = zdx::HasFileOutputFromUnit(type);
    // With FitnessCourses, both directions give CapCourses, input alone gives CapSendCourses, and
    // output alone gives nothing.
    const auto both = [&](std::wstring_view name, int ifBoth, int ifInOnly) {
        if (!Named(type, name) || !in)
            return;
        numbers.insert(out ? ifBoth : ifInOnly);
    };
    if (Named(type, L"Music"))
        zdx::AddFileCapabilities(type, numbers);
    if (Named(type, zdx::names::AudibleBooks) && in)
        numbers.insert(zdx::CapSendAudibleBooks);
    if (Named(type, zdx::names::AudibleBooks) && out)
        numbers.insert(zdx::CapReceiveAudibleBooks);
    if (Named(type, zdx::names::FitnessHistory) && out)
        numbers.insert(zdx::CapReceiveHistory);
    both(L"FitnessUserProfile", zdx::CapUserProfile, zdx::CapSendUserProfile);
    if (Named(type, L"FitnessActivityGoals") && in)
        numbers.insert(zdx::CapSendActivityGoals);
    if (Named(type, L"FitnessNewLeaf") && in)
        numbers.insert(zdx::CapSendNewLeaf);
    both(L"FitnessCourses", zdx::CapCourses, zdx::CapSendCourses);
    both(L"FitnessWorkouts", zdx::CapWorkouts, zdx::CapSendWorkouts);
    if (Named(type, L"FITBinary") && in && out)
        numbers.insert(zdx::CapFitBinary);

    // The FIT file types are numbers of "FITBinary" and count only from it on.
    if (!numbers.contains(zdx::CapFitBinary))
        return;
    // Compares with the numbered name, so fit(4) matches "FIT_TYPE_4". One that stands before
    // "FITBinary" has been passed over by now and is not looked at again.
    const auto fit = [&](int fitType) { return Named(type, MakeFitTypeName(fitType)); };
    if (fit(4) && out)
        numbers.insert({zdx::CapReceiveHistory, zdx::CapFitHistory});
    // The lists are spelled with their type because a bare braced list cannot stand in a
    // conditional expression.
    if (fit(6) && in)
        numbers.insert(out ? std::initializer_list<int>{zdx::CapCourses, zdx::CapFitCourses}
                           : std::initializer_list<int>{zdx::CapSendCourses, zdx::CapFitSendCourses});
    if (fit(2) && in)
        (out ? flags.settingsBoth : flags.settingsIn) = true;
    if (fit(3) && in)
        (out ? flags.sportBoth : flags.sportIn) = true;
    // Has a name in place of a number, so `fit` cannot match it.
    if (Named(type, L"FIT_TYPE_MET_ZONES") && in)
        flags.zones = true;
    // Tested again for each later type, so types 2, 3 and the zones may come in any order;
    // repeated inserts do not matter to a set. Types 2 and 3 must agree: if 2 allows both
    // directions and 3 input alone, neither branch is taken and no profile number is added.
    if (flags.settingsIn && flags.sportIn) {
        numbers.insert({zdx::CapSendUserProfile, zdx::CapFitSendUserProfile});
        if (flags.zones)
            numbers.insert(zdx::CapSendNewLeaf);
    } else if (flags.settingsBoth && flags.sportBoth) {
        numbers.insert({zdx::CapUserProfile, zdx::CapFitUserProfile});
        if (flags.zones)
            numbers.insert(zdx::CapSendNewLeaf);
    }
    if (fit(5) && in)
        numbers.insert(out ? std::initializer_list<int>{zdx::CapWorkouts, zdx::CapFitWorkouts}
                           : std::initializer_list<int>{zdx::CapSendWorkouts, zdx::CapFitSendWorkouts});
    // Input is enough here; output makes no difference to the numbers.
    if (fit(11) && in)
        numbers.insert({zdx::CapSendActivityGoals, zdx::CapFitActivityGoals});
}

} // namespace

VelmorDeviceFilev2_t::VelmorDeviceFilev2_t(std::wstring path)
    : zdx::VelmorDeviceFilev2_t(std::move(path), fdl1::MakeRootFactories())
{
}

// Builds the set afresh, so nothing stays from an earlier call. The reference returned is to a
// member that the next call overwrites. Without a mass storage mode only the base's numbers are
// left.
const std::set<int>& VelmorDeviceFilev2_t::GetCapabilities(const zdx::KnownFileIdentifiers_t& known)
{
    std::set<int> numbers;
    FitFlags_t flags;
    if (const auto* mode = FindMassStorage()) {
        for (const DataType_t& type : mode->dataTypes)
            AddFitnessNumbers(type, numbers, flags);
    }
    // Joined after the walk, so a CapFitBinary from the base does not make the FIT types count.
    const std::set<int>& base = zdx::VelmorDeviceFilev2_t::GetCapabilities(known);
    numbers.insert(base.begin(), base.end());
    // Comes after the join, so that the number goes whichever side brought it.
    if (numbers.contains(zdx::CapSoftwareUpdate) && GetPartNumber() == NotUpdatedModel)
        numbers.erase(zdx::CapSoftwareUpdate);
    capabilities_ = std::move(numbers);
    return capabilities_;
}

// Null stands alike for no mass storage mode, no such data type and no stated limits.
template <class Limits>
const Limits* VelmorDeviceFilev2_t::FindLimits(std::wstring_view dataType) const
{
    const auto* mode = FindMassStorage();
    if (!mode)
        return nullptr;
    for (const DataType_t& type : mode->dataTypes) {
        if (!Named(type, dataType))
            continue;
        // Only the first data type of the name is asked, whether or not it states limits.
        return type.extensions ? type.extensions->Find<Limits>() : nullptr;
    }
    return nullptr;
}

glo::Optional_t<ftx::WorkoutLimits_t> VelmorDeviceFilev2_t::GetWorkoutLimits() const
{
    // The values are handed over by position, so their order must follow ftx::WorkoutLimits_t.
    // With an empty result, VelmorMassStorage_t measures by size instead.
    if (const auto* found = FindLimits<fdl1::WorkoutLimits_t>(L"FitnessWorkouts"))
        return ftx::WorkoutLimits_t{found->maxWorkouts, found->maxUnscheduledWorkouts, found->maxOccurrences};
    return {};
}

glo::Optional_t<ftx::CourseLimits_t> VelmorDeviceFilev2_t::GetCourseLimits() const
{
    if (const auto* found = FindLimits<fdl1::CourseLimits_t>(L"FitnessCourses"))
        return ftx::CourseLimits_t{found->maxCourses, found->maxCourseLaps, found->maxCoursePoints,
                                   found->maxCourseTrackPoints};
    return {};
}

zdx::VelmorDeviceFilePtr_t VelmorDeviceFileFactory_t::Read(const std::wstring& path) const
{
    // Stands outside the try block, so its error leaves unchanged.
    zdx::CheckDescriptionFileSize(path);
    try {
        // The stream is a temporary and is gone before the reader chosen below opens the path
        // itself.
        const std::wstring rootNamespace = xml::ReadRootNamespace(xml::IFileStream_t{path});
        // A version 1 description is not an fdx::VelmorDeviceFilev2_t, so the storage's cast to
        // that class fails and it finds no limits.
        if (rootNamespace == MSTOR1::Namespace)
            return zdx::VelmorDeviceFilePtr_t{new zdx::VelmorDeviceFilev1_t{path}};
        if (rootNamespace == MSTOR2::Namespace)
            return zdx::VelmorDeviceFilePtr_t{new VelmorDeviceFilev2_t{path}};
    } catch (const xml::Exception_t& error) {
        // Both handlers keep the message and change only the type, so that a caller has one error
        // to catch for a bad description.
        throw zdx::InvalidVelmorDeviceFile_t{error.GetMessage()};
    } catch (const glo::CommunicationsError_t& error) {
        throw zdx::InvalidVelmorDeviceFile_t{error.GetMessage()};
    }
    // Reached only when the root namespace was read and is neither of the two.
    throw zdx::InvalidVelmorDeviceFile_t{win::ResourceString_t{zdx::strings::UnsupportedSchema}.GetText()};
}

} // namespace fdx
