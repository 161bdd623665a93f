#pragma once
// The events of the maintenance run, one row per switch of MORVEK.INI [EVENTS], in the
// order the run reaches them: the switch's key, the label of its check box in the
// settings dialogs (the name the preview, the brake and the report use, less a trailing
// colon), the event as the line of a lost conversation names it, the base whose share
// the safety brake counts, and the kinds of item its commands purge. The run (run/), the
// dialog templates (resources/) and the report read it; the run adds each row's body.
#include <array>
#include <cstddef>
#include <string_view>

#include "morvek/settings/keys.h"

namespace morvek {

// What a purge removes, as the run's record counts it.
// Commands: the server's refusals of an event's commands, whatever they name (the record's
// `refused` only; an event whose one command names no item has no other kind).
enum class Item { kUsers, kMemberships, kMessages, kSubjects, kFiles, kFileRecords, kCommands };
inline constexpr size_t kItemKinds = 7;

// The base whose records the brake's MaxPurgeShare counts against.
enum class CountedBase { kNone, kUsers, kMessages, kFiles };

enum class EventId {
  kPurgLog,
  kPurgRMail,
  kPurgUMail,
  kPurgNoCall,
  kExpMemChek,  // shares the scan of PurgNoCall: one event of the run
  kSilenceInfidels,
  kPurgAllMssg,
  kPurgFilterMssg,
  kPurgAllFile,
  kPurgFilterFile,
  kLoseOldFileRefs,
  kRunProg,
};

struct EventRow {
  EventId id;
  std::string_view key;
  std::string_view label;  // the dialog's check box text
  const char* name;        // "the call log purge"
  CountedBase base;
  std::array<Item, 2> kinds;  // the first kind_count are used
  size_t kind_count;
  bool is_purge;  // the brake may hold it (all but the external program)

  // The label less a trailing colon: the event's title.
  constexpr std::string_view title() const {
    return label.ends_with(':') ? label.substr(0, label.size() - 1) : label;
  }
  // Whether its commands name the items they purge (the record counts them).
  constexpr bool names_items() const { return kind_count > 0; }
};

inline constexpr std::array<EventRow, 12> kEventRows = {{
    {EventId::kPurgLog, key::PurgLog, "Purge Quarn Log:", "the call log purge", CountedBase::kNone,
     {}, 0, true},
    {EventId::kPurgRMail, key::PurgRMail, "Purge Read Mail:", "the read mail purge",
     CountedBase::kNone, {}, 0, true},
    {EventId::kPurgUMail, key::PurgUMail, "Purge Unread Mail:", "the unread mail purge",
     CountedBase::kNone, {}, 0, true},
    {EventId::kPurgNoCall, key::PurgNoCall, "Purge Inactive User(s):",
     "the caller and membership event", CountedBase::kUsers, {Item::kUsers}, 1, true},
    {EventId::kExpMemChek, key::ExpMemChek, "Reset Expired User(s)",
     "the caller and membership event", CountedBase::kUsers, {Item::kMemberships}, 1, true},
    {EventId::kSilenceInfidels, key::SilenceInfidels, "Remove public messages from non-callers",
     "the dead message purge", CountedBase::kMessages, {Item::kMessages, Item::kSubjects}, 2, true},
    {EventId::kPurgAllMssg, key::PurgAllMssg, "Perform purge on all public messages:",
     "the old message purge", CountedBase::kMessages, {Item::kMessages, Item::kSubjects}, 2, true},
    {EventId::kPurgFilterMssg, key::PurgFilterMssg, "Perform filtered Message Purge",
     "the filtered message purge", CountedBase::kMessages, {Item::kMessages, Item::kSubjects}, 2,
     true},
    {EventId::kPurgAllFile, key::PurgAllFile, "Perform Purge on all File Libraries:",
     "the old file purge", CountedBase::kFiles, {Item::kFileRecords, Item::kFiles}, 2, true},
    {EventId::kPurgFilterFile, key::PurgFilterFile, "Perform filtered File Purge",
     "the filtered file purge", CountedBase::kFiles, {Item::kFileRecords, Item::kFiles}, 2, true},
    {EventId::kLoseOldFileRefs, key::LoseOldFileRefs,
     "Purge Quarn references for non-existant files", "the dead file reference purge",
     CountedBase::kFiles, {Item::kFileRecords}, 1, true},
    {EventId::kRunProg, key::RunProg, "Run External Program(s)", "the external program",
     CountedBase::kNone, {}, 0, false},
}};

constexpr const EventRow& Event(EventId id) { return kEventRows[static_cast<size_t>(id)]; }

// The row of a switch key; nullptr for another key.
constexpr const EventRow* EventOfKey(std::string_view key) {
  for (const EventRow& row : kEventRows)
    if (row.key == key) return &row;
  return nullptr;
}

// The title of the event whose switch is key ("PurgNoCall": "Purge Inactive User(s)"); the
// key itself for one that is no event's.
constexpr std::string_view EventTitle(std::string_view key) {
  const EventRow* row = EventOfKey(key);
  return row ? row->title() : key;
}

}  // namespace morvek
