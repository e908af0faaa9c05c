/*
 * Turns the bytes of a workout tree into folders. The signature and both versions are checked
 * before a folder is made, so the reader never starts on a foreign or newer format.
 */
#include "fdb/legacy/BuiltInWorkouts.h"

#include "fdb/legacy/Input.h"
#include "fdb/legacy/impl/TreeReading.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"
#include "thr/CancelRequested.h"

namespace fdb {

void ReadBuiltInWorkouts(glo::ByteView_t bytes, glo::AutoPtr_t<WorkoutFolder_t>& library)
{
    bin::stringstream stream{glo::Bytes_t(bytes.begin(), bytes.end())};
    doc::VersionedIstream_t input{stream};
    // Emptied first, so a refusal below does not leave the caller's former tree.
    library = {};
    if (input.GetSignature() != WorkoutTreeId || input.GetHeaderVersion() > doc::CurrentHeaderVersion ||
        input.GetDataVersion() > MaxLegacyDataVersion())
        return;
    library = glo::MakeAuto<WorkoutFolder_t>();
    const thr::CancelRequestedFunctor_t nobody;
    library->ReadDB(input, true, nobody, nullptr);
}

void LoadBuiltInWorkouts(glo::AutoPtr_t<WorkoutFolder_t>& library)
{
    ReadBuiltInWorkouts(win::LoadCustomResource(BuiltInWorkoutsResource), library);
}

} // namespace fdb
