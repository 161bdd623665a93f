#pragma once
// The dead-man's switch of [REPORT] PingURL: an HTTP(S) GET to URL/start when a night
// begins, then to URL when it completed or URL/<exit status> when it did not, so that a
// monitor alerts on a failed night and, missing the ping, on one that never ran. The
// pings leave in order on a thread of their own (10 s per try, 3 tries), so that neither
// the night nor the window ever waits for them; a ping that did not go through is named
// once on standard error.
#include <string>
#include <string_view>

namespace morvek::report {

// The URL of one ping: base with "/start", "/<exit status>" or nothing put before its
// query. "" when base is not an http:// or https:// URL.
std::string PingTarget(std::string_view base, std::string_view suffix);

// A night begins / ended with this exit status. Both read PingURL and do nothing without
// it; one that is not a URL is said on standard error.
void PingNightStarted();
void PingNightEnded(int exit_status);

// How long the program's end waits for the pings still out: about one try.
inline constexpr int kPingGraceMs = 12000;

// Waits at most wait_ms for the pings still out; returns how many are left then, each
// named on standard error (they are not sent). The program calls it as it ends.
int FinishPings(int wait_ms);

}  // namespace morvek::report
