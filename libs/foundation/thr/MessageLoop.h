#pragma once

#include <chrono>

/// Ways for a thread to run what other threads have posted to it. Each runs at most one message and lets out what that
/// raises. Code that must not be re-entered by incoming calls must not use them, nor wait for a reply.
namespace thr {

/// Runs a call to one of this thread's objects, if one is waiting.
bool PumpOneMessage();
/// Blocks until it has run one.
void WaitForMessage();
/// Blocks until it has run one or the deadline has passed.
void PumpMessagesUntil(std::chrono::steady_clock::time_point deadline);

/// For the user interface's event loop, modal loops included: the descriptor is readable while a message waits, and
/// `DispatchNextMessage` runs the oldest, whether it is for an object or for a window.
int GetWakeDescriptor();
bool DispatchNextMessage();

} // namespace thr
