/*
 * Keeps a QApplication alive on the stack while the body runs.
 */
#include "support/Application.h"

#include <QApplication>

int support::RunInApplication(int& argc, char** argv, const std::function<int()>& body)
{
    QApplication application{argc, argv};
    return body();
}
