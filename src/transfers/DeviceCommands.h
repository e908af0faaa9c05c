#pragma once

// Receive from Device and Send to Device, for the open account. User-interface thread only.

class QWidget;

namespace zdx {
class Device_t;
}

namespace ko {

/// Searches the connected fitness units, takes the account's current one when it is among them (else the
/// first that can give its history), registers it with the account, and receives from it in the transfer
/// dialog. True when the transfer completed. The trees show the account as it is afterwards in any case.
bool ReceiveFromDevice(QWidget* owner = nullptr);

/// The same for a unit that takes workouts or courses: receives what it holds first, then sends the account's
/// workouts and courses.
bool SendToDevice(QWidget* owner = nullptr);

/// Before a transfer, a unit that shows its owner's name (capability 14) is given the account's. A failure is only
/// logged: the transfer does not depend on the name.
void WriteUserName(zdx::Device_t& device);

} // namespace ko
