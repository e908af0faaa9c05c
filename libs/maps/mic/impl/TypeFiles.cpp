/*
 * Finds, by way of the selected tiles' families, the draw-style paths and the opened junction-view
 * files, both in ascending family id.
 */
#include "mic/impl/TypeFiles.h"

#include "glo/Exception.h"
#include "mic/JcvFiles.h"
#include "mic/impl/Families.h"
#include "tdb/Family.h"
#include "thr/CancelRequested.h"

namespace mic {

std::vector<std::wstring> GetTypeFiles(const thr::CancelRequested_t& cancel, const zgb::Database_t& store)
{
    std::vector<std::wstring> files;
    for (const std::uint16_t familyId : GetSelectedFamilyIds(store, cancel)) {
        if (cancel.IsCancelRequested())
            throw glo::ExitThread_t{};
        if (const tdb::Family_t& family = GetInstalledFamily(familyId); family.typ)
            files.push_back(*family.typ);
    }
    return files;
}

// Appends to what the list already holds. A family whose map index lists none of the selected
// tiles gives no file here, while GetTypeFiles, which goes by product keys alone, still takes it.
void CopyJcvFiles(const zgb::Database_t& store, glo::PointerVector_t<fil::File_t>& files)
{
    const thr::CancelRequestedFunctor_t nobody;
    for (const auto& [familyId, mapIds] : CollectSelectedFamilies(store, nobody)) {
        if (const tdb::Family_t& family = GetInstalledFamily(familyId); family.laneAssist)
            files.push_back(glo::MakeAuto<fil::File_t>(*family.laneAssist));
    }
}

} // namespace mic
