#pragma once
// The preview's account on standard output: as text for the sysop, or as one JSON
// document (the schema is in docs/sysop.md).
#include <cstdint>
#include <string>

#include "morvek/run/preview_items.h"
#include "morvek/run/rehearsal.h"
#include "morvek/run/run_maintenance.h"

namespace morvek {

struct PreviewReport {
  int64_t start_time = 0;  // calendar time the preview ran at
  const Rehearsal* events = nullptr;
  const PreviewBrake* brake = nullptr;
  const ItemCatalogue* items = nullptr;  // what the commands name
  bool summary = false;                  // text: the events' counts and the totals only
};

std::string PreviewText(const PreviewReport& report);
std::string PreviewJson(const PreviewReport& report);

// The cutoffs of a server-side purge command, in words ("call-log entries dated before
// 2026-11-24 21:30"); empty for every other command.
std::string CutoffWords(const std::string& command);

}  // namespace morvek
