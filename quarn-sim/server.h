#pragma once
// Serving a data directory as QUARN/QUARN on the DDE bus until SIGTERM or SIGINT, with
// the fault options that let tests see a slow, silent, refusing or dying server.
#include <cstdint>
#include <string>

namespace quarn {

struct ServeOptions {
  std::string dir;
  std::string journal;                 // empty: none
  std::string socket_name = "quarn-sim";
  int delay_ms = 0;                    // before each answer
  bool silent = false;                 // never answers a REQUEST
  bool refuse = false;                 // negative ACK to every EXECUTE and REQUEST
  int64_t exit_after = -1;             // dies (no TERMINATE) after this many messages
  int64_t idle_limit_s = 300;          // a conversation silent this long is ended
};

// Returns the exit status: 0 after a signal, 1 when the server could not start. Prints
// "quarn-sim: serving QUARN/QUARN ..." on standard output once it listens.
int Serve(const ServeOptions& options);

}  // namespace quarn
