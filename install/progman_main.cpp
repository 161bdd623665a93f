// progman: the program-group server. Serves PROGMAN/PROGMAN on the DDE bus and keeps the
// groups and items it is sent as the desktop's menu entries (see program_groups.h).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "install/program_groups.h"
#include "platform/dde_bus.h"

namespace {

// The handler only sets this flag, as little else is allowed inside a signal handler; the main
// loop sees it after a Poll and does the closing.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage =
    "usage: progman [--journal FILE]\n"
    "Serves PROGMAN/PROGMAN on the DDE bus ($DDE_DIR) until SIGTERM or SIGINT.\n"
    "CreateGroup, ShowGroup, ReplaceItem and AddItem become desktop menu entries under\n"
    "$XDG_DATA_HOME and $XDG_CONFIG_HOME; anything else is refused.\n"
    "  --journal FILE  append each command received and its answer to FILE\n"
    "Prints one line on standard output once it serves.\n";

}  // namespace

int main(int argc, char** argv) {
  std::string journal_path;
  for (int i = 1; i < argc; ++i) {
    // A --journal with no file after it falls through to the unknown option branch and exits with
    // 2.
    if (std::strcmp(argv[i], "--journal") == 0 && i + 1 < argc) {
      journal_path = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "progman: unknown option %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  FILE* journal = nullptr;
  if (!journal_path.empty()) {
    journal = std::fopen(journal_path.c_str(), "a");
    if (!journal) {
      std::fprintf(stderr, "progman: cannot open journal %s: %s\n", journal_path.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }

  progman::ProgramGroups groups = progman::ProgramGroups::FromEnvironment();
  platform::dde::Server::Handlers handlers;
  // Captures groups and journal by reference, so both must outlive the server. The groups object
  // is shared by all peers, and so is its current group.
  handlers.execute = [&](const platform::dde::Peer&, std::string_view command) {
    bool ok = groups.Execute(command);
    if (journal) {
      // The view need not end in a zero byte, hence the explicit length. The flush puts the line
      // in the file before the answer goes back to the server.
      std::fprintf(journal, "EXECUTE %.*s %s\n", static_cast<int>(command.size()),
                   command.data(), ok ? "ACK+" : "ACK-");
      std::fflush(journal);
    }
    return ok ? platform::dde::Reply::Positive() : platform::dde::Reply::Negative();
  };
  platform::dde::Server server("progman", handlers);
  server.Serve("PROGMAN", "PROGMAN");
  std::string error;
  if (!server.Open(&error)) {
    std::fprintf(stderr, "progman: %s\n", error.c_str());
    return 1;
  }

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // Writing to a peer that has gone would otherwise kill the process; now the write just fails.
  std::signal(SIGPIPE, SIG_IGN);

  // Comes after Open and the signal setup, so whoever waits for this line can connect or send
  // SIGTERM at once. The flush matters when output is a pipe, which is buffered.
  std::printf("progman: serving PROGMAN/PROGMAN on %s\n", server.socket_path().c_str());
  std::fflush(stdout);
  while (!g_stop) server.Poll(100);
  // The server closes before the journal because its handler writes there.
  server.Close();
  if (journal) std::fclose(journal);
  return 0;
}
