#pragma once

#include <functional>

namespace support {

/// Runs `body` while Qt's application object exists, as it does in Korrimo, and returns its result. The build links
/// one of two definitions: with a QApplication for programs that use widgets, else with a QCoreApplication.
int RunInApplication(int& argc, char** argv, const std::function<int()>& body);

} // namespace support
