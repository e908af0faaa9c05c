#pragma once

// The settings panels of the kinds of device that have one, as the device dialog shows them: the line rate of a unit
// on a serial port, the storage location of a Palm handheld, and the page of storage locations of a Pocket PC or
// Windows Mobile handheld.

namespace zdx {

/// Lets the devices of the program make their settings panels here.
void InstallSettingsPanels();

} // namespace zdx
