/*
 * Starts Qt, registers the graphs, workouts, device chooser and map page, then runs the
 * application and returns its exit code.
 */
#include "devices/DeviceChooser.h"
#include "graphs/Graphs.h"
#include "map/TileFactory.h"
#include "mappane/MapDialog.h"
#include "shell/Application.h"
#include "workouts/Workouts.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication qt{argc, argv};
    std::vector<std::wstring> arguments;
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdWString());

    ko::RegisterGraphs();
    ko::RegisterWorkouts();
    ko::RegisterDeviceChooser();
    ko::RegisterMapPage();
    ko::Application_t application;
    // A false result ends the process as a success, without Run, ExitInstance or the shutdown of
    // the map tiles.
    if (!application.InitInstance(arguments))
        return EXIT_SUCCESS;
    const int exitCode = application.Run();
    application.ExitInstance();
    map::ShutdownMapTiles();
    return exitCode;
}
