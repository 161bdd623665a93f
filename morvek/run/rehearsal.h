#pragma once
// A run that records instead of acting: the commands that would change the server are
// noted instead of sent, the files that would be deleted on disk are noted instead of
// deleted, and what they would have removed counts as gone for the rest of the run (the
// readers pass over gone records, requests about them get no reply, a gone file is not on
// disk). The preview runs the whole maintenance run this way; the safety brake runs one
// event this way to count what it would remove before letting it act.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace morvek {

// The tables whose records a run deletes.
enum class GoneTable { kUser, kMessage, kSubject, kFile };
constexpr size_t kGoneTables = 4;

// A safety rule of the run that keeps, skips or stops something a sysop would expect it
// to act on (a library kept because its share is not mounted, a file not deleted on disk
// because its name is not plain): the rule's name for tools, and the run's own line.
struct Decision {
  std::string rule;  // one of text::kRule...
  std::string text;  // the log's line, without its indent and blank line
};

// What one event of a recorded run would do.
struct EventRecord {
  std::string key;                    // its switch, "PurgNoCall"
  std::string title;                  // its name as the settings dialogs show it
  std::vector<std::string> commands;  // in the order they would be sent
  std::vector<std::string> files;     // host paths it would delete on disk
  // Per command: the host path of the file deleted on disk right before it, or "".
  std::vector<std::string> command_files;
  std::string program;                // the external program's command line (RunProg)
  std::string held;                   // why the brake held it; empty when it was not
  std::vector<Decision> decisions;    // in the order the run would make them
  // Records it would remove, per table (a record deleted twice counts once).
  std::array<uint64_t, kGoneTables> removed{};
};

class Rehearsal {
 public:
  // A command that would be sent: noted in the current event; a deletion makes its record
  // gone.
  void Command(const std::string& command);
  // A file that would be deleted on disk (a DOS or host path): `file`, the host path of
  // the one file the deletion takes (platform::NamedFile), empty when none.
  void DiskDelete(const std::string& path, const std::string& file);
  // A decision of a safety rule: in the current event, or the run's own before the first.
  void Decide(std::string_view rule, std::string_view log_line);

  bool Gone(GoneTable table, uint32_t id) const;
  // True when a request item ("USER Handle id==5") asks about a gone record.
  bool ItemGone(std::string_view item) const;
  // True when the file (a DOS or host path) would have been deleted on disk.
  bool FileGone(const std::string& path) const;

  // Starts the record of the next event; commands and files go into it.
  EventRecord& BeginEvent(std::string_view key, std::string_view title);
  EventRecord* current() { return events_.empty() ? nullptr : &events_.back(); }
  const std::vector<EventRecord>& events() const { return events_; }
  std::vector<EventRecord>& events() { return events_; }
  // Decisions made before any event (the log's name).
  const std::vector<Decision>& decisions() const { return decisions_; }

 private:
  void MarkGone(GoneTable table, uint32_t id);

  std::unordered_set<uint32_t> gone_[kGoneTables];
  std::unordered_set<std::string> gone_files_;  // host paths
  std::vector<EventRecord> events_;
  std::vector<Decision> decisions_;
  std::string pending_file_;  // deleted on disk, for the next command
};

}  // namespace morvek
