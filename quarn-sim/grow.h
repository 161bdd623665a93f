#pragma once
// A day of a live board, added to a data directory: new callers sign up, callers call
// (their activity dates and call count move, the call log grows), messages are posted in
// old and new threads, files are uploaded (written into their library on disk) and mail
// is sent, all dated within the day before `now`. The same options and seed give the
// same day. For demos of the board over weeks; the server must not be running.
#include <cstdint>
#include <string>

namespace quarn {

struct GrowOptions {
  std::string dir;
  uint32_t users = 3;      // new callers
  uint32_t calls = 40;     // calls by callers on record
  uint32_t messages = 60;  // public messages posted
  uint32_t files = 5;      // files uploaded
  uint32_t mail = 20;      // mail sent
  uint64_t seed = 1;
  int64_t now = -1;        // calendar time that ends the day; -1: the clock's
};

// False with a message when the directory holds no BBS, the server holds it, a base is
// damaged (nothing is written then) or a file cannot be written. *summary gets one line.
bool Grow(const GrowOptions& options, std::string* summary, std::string* error);

}  // namespace quarn
