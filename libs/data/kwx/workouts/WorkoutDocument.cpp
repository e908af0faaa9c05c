#include "kwx/workouts/WorkoutDocument.h"

#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/win/FileSystem.h"
#include "glo/win/MessageBox.h"
#include "kwx/impl/Opening.h"
#include "kwx/workouts/KO2WorkoutDatabase.h"
#include "kwx_registry/Factories.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"

#include <utility>

namespace kwx {

// As for every document: a folder at the path counts as there and then fails to read, and the path is looked up by its
// exact name, not as a pattern.
WorkoutDocument_t::WorkoutDocument_t(const std::wstring& path) : exists_(win::IsFile(path) || win::IsDirectory(path))
{
    xml::IFileStream_t stream{path};
    readOk_ = exists_ && TryReading("Exception reading KWX stream", [&] { ReadDatabase(stream); });
}

void WorkoutDocument_t::ReadDatabase(xml::IStream_t& stream)
{
    stream.AddFactories(MergeRegistries(
        {RegisterWD1Factories(), RegisterKO1Factories(), RegisterKO2Factories(), RegisterWX1Factories()}));
    xml::WildcardPtr_t root;
    root.Read(stream);
    if (auto database = MakeWorkoutDatabase(root))
        database_ = std::move(database);
}

void WorkoutDocument_t::ReadWorkoutLibrary(fdb::WorkoutFolder_t& library, fdb::IncludeSchedule_t& includeSchedule) const
{
    library.Clear();
    if (database_)
        database_->ReadWorkoutLibrary(library, includeSchedule);
}

void WorkoutDocument_t::Save(const fdb::WorkoutFolder_t& library, const std::wstring& path,
                             fdb::IncludeSchedule_t& includeSchedule, const glo::Optional_t<std::wstring>& errorText)
{
    try {
        database_ = KO2WorkoutDatabase_t::FromWorkoutLibrary(library, includeSchedule);
        xml::OFileStream_t stream{path};
        database_->WriteDocument(stream);
    } catch (const xml::Exception_t&) {
        // Without a text to show, the caller hears of the failure: a save that failed is never taken for done.
        if (!errorText)
            throw;
        win::ShowMessageBox(*errorText, win::Buttons_t::Ok, win::Icon_t::Error);
    }
}

} // namespace kwx
