#pragma once
// Sample BBS data: a consistent data directory for demos, tests and benchmarks. Users
// of every age, members, non-members and expired members; threads in conferences with
// messages from users on record, from deleted users and from nobody; mail read and
// unread; a call log; libraries on a fixed, a network, a removable and a missing drive
// (mapped through WIN.INI), with their files on disk, some missing, some hidden. The
// same options and seed give the same data.
#include <cstdint>
#include <string>

// The server's unit of time (morvek::ServerTime), the same conversion as Morvek's.
#include "morvek/run/server_time.h"

namespace quarn {

struct GenerateOptions {
  std::string dir;  // created when missing; must not hold a BBS yet
  uint32_t users = 100;
  uint32_t messages = 500;
  uint32_t files = 200;
  int64_t mail = -1;   // -1: twice the users
  int64_t calls = -1;  // -1: three times the users
  uint64_t seed = 1;
  int64_t now = -1;    // calendar time the data is made around; -1: the clock's
  std::string bbs_name = "Vandrel Sample BBS";
  std::string phone = "555-0163";
  // Replace keys that WIN.INI, QUARN.INI and VANDREL.INI already have; without it they
  // are kept (a sysop's own drive map stays).
  bool force = false;
};

constexpr uint32_t kMinutesPerDay = 1440;

// Writes the data directory, the library trees under DIR/drives and the WIN.INI,
// QUARN.INI and VANDREL.INI entries in the Windows directory in effect. False with a
// message on the first failure. *summary gets one line of counts, then one line for each
// settings key: "  wrote WIN.INI [Drives] D=...", or "  kept WIN.INI [Drives] D=... (the
// board's is ...; --force writes it)".
bool Generate(const GenerateOptions& options, std::string* summary, std::string* error);

}  // namespace quarn
