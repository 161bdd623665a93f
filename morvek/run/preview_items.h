#pragma once
// What the commands of a preview name, in words a sysop knows: the caller's handle and
// last call, the message's subject and date, the subject's messages, the file's library,
// name, size and date. Read from the server's bases in QRDDir after the preview, never
// asked of the server.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "morvek/run/rehearsal.h"

namespace morvek {

enum class ItemKind { kNone, kCaller, kMessage, kSubject, kFile };

// The kind's word in the preview ("caller", "message", ...; "" for kNone).
const char* ItemKindWord(ItemKind kind, bool plural = false);

// One record a command names.
struct PreviewItem {
  ItemKind kind = ItemKind::kNone;
  uint32_t id = 0;
  bool found = false;     // its record was in the base
  std::string name;       // handle, the message's subject, subject title, file name
  uint32_t date = 0;      // last call, message date, file date (server time); 0: none
  int64_t messages = 0;   // a subject's messages in the base
  std::string library;    // a file's library path
  uint32_t size = 0;      // a file's bytes
};

// The record a command names: the caller of the user commands, the message, subject or
// file of the deletions; kNone for the server's purges by age.
ItemKind CommandItem(const std::string& command, uint32_t* id);

class ItemCatalogue {
 public:
  // Reads, in the bases of QRDDir, the records the events' commands name (each base
  // once, and only when a command names one of its records).
  void Read(const Rehearsal& events);
  // The item a command names; kind kNone for a command that names none.
  PreviewItem Describe(const std::string& command) const;

 private:
  std::unordered_map<uint32_t, PreviewItem> items_[5];  // by kind, then id
};

}  // namespace morvek
