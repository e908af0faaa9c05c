#pragma once

namespace ko {

/// Gives the account dialogs the chooser of the connected devices. Call once at start-up.
void RegisterDeviceChooser();

} // namespace ko
