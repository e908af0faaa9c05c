/*
 * Ties the root classes of each schema to the schema resource of the same binding, with one
 * function for each schema. Reading with a registry turns the elements of these classes into typed
 * objects; an extension of a schema that is not registered becomes an xml::UnknownWildcard_t,
 * which is dropped on writing. The functions return their registries by value, so a caller can
 * merge others into its own.
 */
#include "kwx_registry/Factories.h"

#include "ag1/ActivityGoals.h"
#include "ax1/ActivityExtension.h"
#include "ax2/ActivityExtension.h"
#include "cx1/CourseExtension.h"
#include "hd1/HistoryDatabase.h"
#include "ko1/KorrimoDatabase.h"
#include "ko2/KorrimoDatabase.h"
#include "nlf1/ClientProfile.h"
#include "nlfc1/FatCalories.h"
#include "nlfcb1/CalorieBurnData.h"
#include "ua1/UserAccounts.h"
#include "up1/ProfileData.h"
#include "up2/ProfileData.h"
#include "upx1/ProfilePowerZones.h"
#include "upx2/ProfilePowerExtension.h"
#include "wd1/WorkoutDatabase.h"
#include "wx1/Steps.h"

namespace kwx {

xml::FactoryRegistry_t RegisterKO2Factories()
{
    // Names only the root: activities, laps and the like are reached through its members and need
    // no entry.
    return xml::MakeRegistry<ko2::KorrimoDatabase_t>(ko2::SchemaResource);
}

xml::FactoryRegistry_t RegisterKO1Factories()
{
    return xml::MakeRegistry<ko1::KorrimoDatabase_t>(ko1::SchemaResource);
}

xml::FactoryRegistry_t RegisterWD1Factories()
{
    return xml::MakeRegistry<wd1::WorkoutDatabase_t>(wd1::SchemaResource);
}

xml::FactoryRegistry_t RegisterHD1Factories()
{
    return xml::MakeRegistry<hd1::HistoryDatabase_t>(hd1::SchemaResource);
}

xml::FactoryRegistry_t RegisterNLF1Factories()
{
    return xml::MakeRegistry<nlf1::ClientProfile_t>(nlf1::SchemaResource);
}

xml::FactoryRegistry_t RegisterNLFC1Factories()
{
    return xml::MakeRegistry<nlfc1::FatCalories_t>(nlfc1::SchemaResource);
}

xml::FactoryRegistry_t RegisterNLFCB1Factories()
{
    return xml::MakeRegistry<nlfcb1::CalorieBurnData_t>(nlfcb1::SchemaResource);
}

xml::FactoryRegistry_t RegisterUP1Factories()
{
    return xml::MakeRegistry<up1::ProfileData_t>(up1::SchemaResource);
}

xml::FactoryRegistry_t RegisterUP2Factories()
{
    return xml::MakeRegistry<up2::ProfileData_t>(up2::SchemaResource);
}

xml::FactoryRegistry_t RegisterUPX1Factories()
{
    return xml::MakeRegistry<upx1::ProfilePowerZones_t>(upx1::SchemaResource);
}

xml::FactoryRegistry_t RegisterUPX2Factories()
{
    return xml::MakeRegistry<upx2::ProfilePowerExtension_t>(upx2::SchemaResource);
}

xml::FactoryRegistry_t RegisterUA1Factories()
{
    return xml::MakeRegistry<ua1::UserAccounts_t>(ua1::SchemaResource);
}

xml::FactoryRegistry_t RegisterAX1Factories()
{
    // This schema has two elements that stand alone among extensions, one for a track point and
    // one for a lap, so both classes are listed.
    return xml::MakeRegistry<ax1::ActivityTrackpointExtension_t, ax1::ActivityLapExtension_t>(ax1::SchemaResource);
}

xml::FactoryRegistry_t RegisterAX2Factories()
{
    return xml::MakeRegistry<ax2::ActivityTrackpointExtension_t, ax2::ActivityLapExtension_t>(ax2::SchemaResource);
}

xml::FactoryRegistry_t RegisterCX1Factories()
{
    return xml::MakeRegistry<cx1::CourseLapExtension_t>(cx1::SchemaResource);
}

xml::FactoryRegistry_t RegisterWX1Factories()
{
    return xml::MakeRegistry<wx1::Steps_t>(wx1::SchemaResource);
}

xml::FactoryRegistry_t RegisterAG1Factories()
{
    return xml::MakeRegistry<ag1::ActivityGoals_t>(ag1::SchemaResource);
}

xml::FactoryRegistry_t RegisterAllFactories()
{
    // Starts empty and takes in the entries of one schema after another.
    xml::FactoryRegistry_t all;
    // The list holds pointers to functions of one signature. A new schema's function has to be
    // added here too; otherwise its elements stay untyped for callers that register everything.
    for (const auto make :
         {RegisterKO2Factories, RegisterKO1Factories, RegisterWD1Factories, RegisterHD1Factories, RegisterNLF1Factories,
          RegisterNLFC1Factories, RegisterNLFCB1Factories, RegisterUP1Factories, RegisterUP2Factories,
          RegisterUPX1Factories, RegisterUPX2Factories, RegisterUA1Factories, RegisterAX1Factories,
          RegisterAX2Factories, RegisterCX1Factories, RegisterWX1Factories, RegisterAG1Factories})
        all.Merge(make());
    return all;
}

} // namespace kwx
