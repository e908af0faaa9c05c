#pragma once

#include "mic/impl/Families.h"
#include "mic/impl/FileList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr
namespace zgb {
class Database_t;
}
namespace mpl {
class MapsDatabase_t;
}

// The host files that a map image takes besides its tiles, built in the program's temporary folder: for each
// selected family, its search index trimmed to the selected maps with its sort table and secondary index, and its
// traffic table trimmed likewise. Each builder sets the progress to a total of 100 and moves it by percent.

namespace mic {

/// The folder where the indexes are built, below the program's temporary folder (the user's own): emptied at the
/// start of each build, so that what an earlier build left goes then.
inline constexpr std::wstring_view IndexFolderName = L"ZdxIndexBuilder/";
/// Used when the first cannot be emptied.
inline constexpr std::wstring_view SecondIndexFolderName = L"ZdxIndexBuilder2/";

/// Per family, in ascending family id: "<family>.MDR", then "<family>.SRT" when the family has a sort table, then
/// "<family>.MD2" when it could be built (one that cannot is left out). Raises glo::Terminate_t on a cancel while
/// an index is built, glo::ExitThread_t on one while the families are read, glo::Exception_t when an index cannot
/// be trimmed, and what the family's files throw; the files made so far are then deleted.
OwnedFiles_t BuildIndexFiles(thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                             const SelectedFamilies_t& families);

/// Per family with a traffic table and a point on a selected map, in ascending family id, "<family>.TRF" in the
/// temporary folder. Raises glo::Terminate_t on a cancel, glo::Exception_t when a table cannot be trimmed.
OwnedFiles_t BuildTrafficFiles(thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                               const SelectedFamilies_t& families);

/// The family's search index in its files: the base name of its first index ("FAMILY" of "FAMILY.MDR"), and
/// whether a sort table of that name lies beside it. Asserts that there is an index.
struct FamilyIndexName_t {
    std::string base;
    bool sorted = false;
};
FamilyIndexName_t GetFamilyIndexName(const mpl::MapsDatabase_t& database);

/// The callbacks of the trimmers: the percent to the progress, and glo::Terminate_t on a cancel.
struct BuilderProgress_t {
    thr::Progress_t& progress;
    const thr::CancelRequested_t& cancel;
};
bool IndexProgressCallback(std::uint8_t percent, void* context);
bool TrafficProgressCallback(std::uint8_t percent, void* context);

} // namespace mic
