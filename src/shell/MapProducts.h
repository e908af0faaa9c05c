#pragma once

#include "glo/Hook.h"

#include <functional>

namespace ko {

/// Finds the installed map products, with the null product when there are none, lets a fatal error's report list
/// them, and gives the map's tile renderers their maps. A product that cannot be used is left out; nothing here
/// keeps the program from starting.
void OpenMapProducts();

/// The same with the products found on a thread of their own, so that the window does not wait for a scan of many
/// product folders; meanwhile the map shows no products. `ended` runs on the user-interface thread once they are
/// there, or could not be read.
void OpenMapProductsInBackground(std::function<void()> ended);

/// Waits for a scan that is still running. Before the program ends.
void WaitForMapProducts();

/// Runs on the scan's thread before it reads anything.
glo::Hook_t<void()>& BeforeProductScan();

} // namespace ko
