/*
 * Runs the body while a QCoreApplication lives on the stack.
 */
#include "support/Application.h"

#include <QCoreApplication>

int support::RunInApplication(int& argc, char** argv, const std::function<int()>& body)
{
    QCoreApplication application{argc, argv};
    return body();
}
