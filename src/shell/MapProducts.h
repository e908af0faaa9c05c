#pragma once

namespace ko {

/// Finds the installed map products, with the null product when there are none, lets a fatal error's report list
/// them, and gives the map's tile renderers their maps. A product that cannot be used is left out; nothing here
/// keeps the program from starting.
void OpenMapProducts();

} // namespace ko
