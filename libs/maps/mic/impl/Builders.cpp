#include "mic/impl/Builders.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "mic/impl/Rethrow.h"
#include "mic/md2/Builder.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/Trimmer.h"
#include "mic/trf/Assert.h"
#include "mic/trf/Source.h"
#include "mic/trf/Trimmer.h"
#include "mic/utl/ScratchFile.h"
#include "mpl/Errors.h"
#include "mpl/Layout.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"
#include "mpl_access/IndexedMap.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/Family.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace mic {

namespace {

constexpr std::uint32_t PercentTotal = 100;

std::wstring BaseName(std::uint16_t familyId)
{
    return fmt::format(L"{:0{}}", familyId, mpl::layout::TileNameDigits);
}

bool ReportPercent(std::uint8_t percent, void* context)
{
    glo::Assert(context != nullptr);
    const auto& builder = *static_cast<const BuilderProgress_t*>(context);
    builder.progress.SetCurrent(percent);
    if (builder.cancel.IsCancelRequested())
        throw glo::Terminate_t{};
    return true;
}

/// An empty work folder of the index builder, of which there are two, so that a folder that another process
/// still holds does not stop the build.
std::wstring MakeIndexFolder()
{
    const std::wstring temporary = win::GetApplicationTempDirectory();
    std::wstring folder = temporary + std::wstring{IndexFolderName};
    if (win::IsDirectory(folder)) {
        try {
            win::DeleteDirectory(folder);
        } catch (const win::FileError_t&) {
            folder = temporary + std::wstring{SecondIndexFolderName};
            if (win::IsDirectory(folder))
                win::DeleteDirectory(folder);
        }
    }
    win::CreateDirectory(folder);
    return folder;
}

void TrimIndex(mpl::MapDirectory_t& directory, const std::wstring& path, const std::vector<std::uint32_t>& mapIds,
               BuilderProgress_t& context)
{
    try {
        mdr::trimmer_t{directory}.Run(path, mapIds, IndexProgressCallback, &context);
    } catch (const mdr::Exception_t& failure) {
        RethrowAsGeneral(failure);
    }
}

/// Whether the secondary index could be built from the trimmed index in the work folder.
bool BuildSecondaryIndex(std::uint16_t familyId, const std::wstring& folder, bool sorted, const std::wstring& path,
                         BuilderProgress_t& context)
{
    const std::string base = glo::ToNarrow(BaseName(familyId), glo::DefaultCodePage);
    mpl::MapDirectory_t directory{familyId, mpl::OpenFolderDatabase(folder), base, sorted ? base : std::string{}};
    try {
        md2::builder_t{directory}.Build(path, IndexProgressCallback, &context);
        return true;
    } catch (const mdr::Exception_t&) {
        return false;
    }
}

/// The family's sort table as a work file beside the trimmed index. It is the database's `ExportSubfile` but for
/// the write: that one writes a safe, synced file, which a work file of the build, deleted however it ends, needs
/// no more than the trimmed index beside it does.
void ExportSortTable(const mpl::MapsDatabase_t& database, const std::string& name, const std::wstring& path)
{
    const std::unique_ptr<mpl::MdbSourceIntf_t> source = database.Get()->OpenSubfile(name);
    if (!source)
        throw mpl::MapException_t(L"The map database has no file " + glo::ToWide(name, glo::DefaultCodePage));
    std::vector<std::uint8_t> bytes(source->GetSize());
    bytes.resize(source->ReadAt(0, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    if (!UTL::WriteScratchFile(path, glo::ByteView_t{bytes.data(), bytes.size()}))
        throw win::FileError_t{path};
}

} // namespace

FamilyIndexName_t GetFamilyIndexName(const mpl::MapsDatabase_t& database)
{
    const std::vector<std::string> indexes = database.GetIndexNames();
    glo::Assert(!indexes.empty());
    FamilyIndexName_t name;
    name.base = indexes.front().substr(0, indexes.front().rfind('.'));
    const std::vector<std::string> sorts = database.GetSortTableNames();
    name.sorted = std::ranges::find(sorts, name.base + ".SRT") != sorts.end();
    return name;
}

bool IndexProgressCallback(std::uint8_t percent, void* context)
{
    return ReportPercent(percent, context);
}

bool TrafficProgressCallback(std::uint8_t percent, void* context)
{
    return ReportPercent(percent, context);
}

OwnedFiles_t BuildIndexFiles(thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                             const SelectedFamilies_t& families)
{
    progress.SetTotal(PercentTotal);
    progress.SetCurrent(0);
    const std::wstring folder = MakeIndexFolder();
    BuilderProgress_t context{progress, cancel};
    OwnedFiles_t files;
    for (const auto& [familyId, mapIds] : families) {
        const tdb::Family_t& family = GetInstalledFamily(familyId);
        if (!family.HasSearchIndex())
            continue;
        const mpl::MapsDatabase_t database = mpl::OpenFamilyDatabase(family, cancel);
        const auto [index, sorted] = GetFamilyIndexName(database);
        const std::wstring base = folder + BaseName(familyId);
        {
            // The engine opens a family's index together with the sort description of the same name when the family
            // has one; the trimmed index and its secondary index are opened in the same way below.
            mpl::MapDirectory_t directory{familyId, database, index, sorted ? index : std::string{}};
            TrimIndex(directory, files.Add(base + L".MDR"), mapIds, context);
        }
        if (sorted)
            ExportSortTable(database, index + ".SRT", files.Add(base + L".SRT"));
        // A secondary index that cannot be built is left out of the image; what it wrote goes at once rather than
        // at the next build, so that no partial file lies in the work folder meanwhile.
        if (!BuildSecondaryIndex(familyId, folder, sorted, files.Add(base + L".MD2"), context))
            files.DeleteLast();
    }
    return files;
}

OwnedFiles_t BuildTrafficFiles(thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                               const SelectedFamilies_t& families)
{
    progress.SetTotal(PercentTotal);
    progress.SetCurrent(0);
    BuilderProgress_t context{progress, cancel};
    OwnedFiles_t files;
    for (const auto& [familyId, mapIds] : families) {
        const tdb::Family_t& family = GetInstalledFamily(familyId);
        if (!family.trf)
            continue;
        try {
            const trf::Source_t source{mpl::OpenFileSource(*family.trf)};
            trf::Trimmer_t trimmer{source};
            trimmer.Trim(files.Add(win::GetApplicationTempDirectory() + BaseName(familyId) + L".TRF"), mapIds,
                         TrafficProgressCallback, &context);
            // A table with nothing left is not written; a file of that name that an earlier build left in the
            // temporary folder goes too, so that no stale table lies there under this family's name.
            if (trimmer.NothingWritten())
                files.DeleteLast();
        } catch (const trf::Assert_t& failure) {
            RethrowAsGeneral(failure);
        }
    }
    return files;
}

} // namespace mic
