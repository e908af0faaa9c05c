/*
 * Installs the version record first, then runs the launcher over the link units.
 */
#include "hoplin/Application.h"
#include "hoplin/LinkUnits.h"
#include "hoplin/Version.h"

#include <QApplication>

int main(int argc, char** argv)
{
    app::InstallVersion();
    QApplication qt{argc, argv};
    const auto units = app::MakeLinkUnits();
    return app::RunLauncher(*units);
}
