/*
 * Ties each kind of device file to the schemas that it may hold and to the code that takes its
 * content out. The constructors pass a merged registry to Document_t, which reads the file and
 * keeps its root; the Read functions then fill an fdb object from that root. Saving goes the other
 * way and leaves the held root alone: it builds a new root from the argument and writes that.
 */
#include "kwx/document/DeviceDocuments.h"

#include "fdb/goals/ActivityGoals.h"
#include "fdb/profile/UserProfileData.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/impl/Opening.h"
#include "kwx/read/Activities.h"
#include "kwx/read/Courses.h"
#include "kwx/write/Root.h"
#include "kwx_registry/Factories.h"

#include <utility>

namespace kwx {
namespace {

void WriteExtensionsFile(const std::wstring& path, xml::Extensions_t extensions)
{
    ko2::KorrimoDatabase_t root = MakeRoot();
    root.folders.Emplace();
    root.extensions = std::move(extensions);
    WriteRootFile(path, root);
}

} // namespace

HistoryDocument_t::HistoryDocument_t(const std::wstring& path) : Document_t(path, MakeRegistry(), OlderKinds_t::Convert)
{
}

xml::FactoryRegistry_t HistoryDocument_t::MakeRegistry()
{
    // The schemas of the older kinds have to be in this list too, since ReadConverting reads the
    // file with this same registry before it converts.
    return MergeRegistries({RegisterHD1Factories(), RegisterKO1Factories(), RegisterKO2Factories(),
                            RegisterNLFC1Factories(), RegisterAX1Factories(), RegisterAX2Factories()});
}

void HistoryDocument_t::ReadActivities(fdb::History_t& history) const
{
    kwx::ReadActivities(GetRoot(), history);
}

CourseDocument_t::CourseDocument_t(const std::wstring& path) : Document_t(path, MakeRegistry(), OlderKinds_t::Convert)
{
}

xml::FactoryRegistry_t CourseDocument_t::MakeRegistry()
{
    return MergeRegistries(
        {RegisterKO1Factories(), RegisterKO2Factories(), RegisterCX1Factories(), RegisterAX2Factories()});
}

void CourseDocument_t::ReadCourses(fdb::CourseData_t& courses) const
{
    kwx::ReadCourses(GetRoot(), courses);
}

// Without OlderKinds_t::Convert the root stays as it was read.
UserProfileDocument_t::UserProfileDocument_t(const std::wstring& path) : Document_t(path, MakeRegistry()) {}

xml::FactoryRegistry_t UserProfileDocument_t::MakeRegistry()
{
    return MergeRegistries({RegisterKO2Factories(), RegisterUP1Factories(), RegisterUP2Factories(),
                            RegisterUPX1Factories(), RegisterNLFCB1Factories(), RegisterUPX2Factories()});
}

void UserProfileDocument_t::ReadProfile(fdb::UserProfileData_t& profile) const
{
    // Emptied first, so that a document without a KWX v2 root or without extensions leaves no
    // values of an earlier profile behind.
    profile = {};
    if (const auto* database = FindDatabase(); database && database->extensions)
        profile = fdb::UserProfileData_t{*database->extensions};
}

void UserProfileDocument_t::Save(const fdb::UserProfileData_t& profile, const std::wstring& path) const
{
    WriteExtensionsFile(path, profile.ToKwxExtensions());
}

void ActivityGoalsDocument_t::Save(const fdb::ActivityGoals_t& goals, const std::wstring& path) const
{
    WriteExtensionsFile(path, goals.ToKwxExtensions());
}

} // namespace kwx
