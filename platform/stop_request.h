#pragma once
// The program's stop request (SIGTERM, SIGINT), for the waits below the hosts: a latch
// with a self-pipe, so that a wait that polls descriptors also wakes on it. Once set it
// stays set: the program is ending. RequestStop is async-signal-safe; call PrepareStop
// before installing a handler that uses it.
namespace platform {

// Creates the pipe (idempotent). False when it cannot; StopRequested still works then.
bool PrepareStop();
// From a signal handler: sets the latch and makes StopFd readable.
void RequestStop();
bool StopRequested();
// Readable once a stop was requested (never drained); -1 before PrepareStop.
int StopFd();
// Installs handler (async-signal-safe) for SIGTERM and SIGINT. Interrupted reads and
// writes of files go on: each is bounded, and stdio would take EINTR for a write error;
// every wait without a bound of its own polls StopFd or a flag the handler sets.
void HandleStopSignals(void (*handler)(int));

}  // namespace platform
