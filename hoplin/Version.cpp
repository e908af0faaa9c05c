/*
 * Fills in the launcher's version record and installs it for the whole program.
 */
#include "hoplin/Version.h"

#include "glo/Encoding.h"

#ifndef HOPLIN_BUILD_TYPE
#error "The build says which type of build this is"
#endif
#ifndef HOPLIN_BUILDER
#error "The build says who builds it"
#endif

namespace app {

win::VersionInfo_t::Record_t MakeVersionRecord()
{
    // Starts from the record in place, so fields not assigned below keep their values.
    win::VersionInfo_t::Record_t record = win::VersionInfo_t::Get().GetRecord();
    record.productName = ProgramName;
    record.internalName = ProgramName;
    record.fileVersion = {2, 3, 1, 0};
    record.partNumber = L"006-A0519-00";
    record.betaEmail = L"support@velmor.example";
    // Date and time are those of compiling this source, so they stay the same until it is compiled
    // again.
    record.buildDate = glo::FromUtf8(__DATE__);
    record.buildTime = glo::FromUtf8(__TIME__);
    record.builder = glo::FromUtf8(HOPLIN_BUILDER);
    record.classNameGuid = ClassNameGuid;
    record.buildType = glo::FromUtf8(HOPLIN_BUILD_TYPE);
    record.copyright = Copyright;
    return record;
}

void InstallVersion()
{
    win::VersionInfo_t::Install(MakeVersionRecord());
}

} // namespace app
