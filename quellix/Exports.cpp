#include "quellix/Actions.h"

using namespace quellix;

extern "C" {

unsigned KillHoplin(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Hoplin);
}
unsigned KillZarnet(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Zarnet);
}
unsigned KillBrevane(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Brevane);
}
unsigned KillOstrel(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Ostrel);
}
unsigned KillPelagro(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Pelagro);
}
unsigned KillTalvas(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Talvas);
}
unsigned KillKorrimo(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Korrimo);
}
unsigned KillTessaly(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Tessaly);
}
unsigned KillFennick(QuellixHandle installation)
{
    return StopProgram(installation, SystemProcesses(), Fennick);
}
unsigned KillAllVelmorApps(QuellixHandle installation)
{
    return StopAllPrograms(installation, SystemProcesses());
}
unsigned TouchTDB(QuellixHandle installation)
{
    return TouchMapProducts(installation, {});
}

} // extern "C"
