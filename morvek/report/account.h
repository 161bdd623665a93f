#pragma once
// The outcome of one run as it is put together: the run (maintenance run, backup,
// restore) owns an Account, adds to it as it goes and returns what Close makes of it to
// its caller, which publishes it (publish.h) and ends the program as it says (the
// service's Conclude). Nothing is read for the account alone: counts come from the scans
// and the answers the run has anyway.
#include <cstdint>
#include <set>
#include <string_view>

#include "morvek/report/run_record.h"

namespace morvek::report {

// The reason of a run halted by Halt!, Exit or a stop signal.
inline constexpr std::string_view kHaltedReason = "halted by the sysop";
// The reason of a run asked for while another was busy (nothing was done).
inline constexpr std::string_view kBusyReason = "another run was busy: nothing was done";

class Account {
 public:
  explicit Account(Kind kind);

  // How the run ended when it did not complete; the first end wins (a halt seen by the
  // backup is not overwritten by the run that never started).
  void End(Outcome outcome, std::string_view reason);
  bool ended() const { return end_noted_; }
  // The exit status when it is not that of the outcome (a restore refused: 4).
  void SetExitStatus(int exit_status);
  // A failure after which the program ends (the codec's "Failure" box).
  void EndProgram() { record_.program_ends = true; }

  // One event of the maintenance run: StartEvent when it is reached (ran or not), then
  // Count per item its commands name, EndEvent when it is over. files_on_disk: the event
  // deletes files on disk (DontFileAround), so it touches Item::kFiles.
  void StartEvent(const EventRow& event, bool ran, bool files_on_disk = false);
  // An event that shares the scan of the one before it, when it was not started (the two
  // were held together, or both are off): added with that one's hold.
  void AddEventUnlessNoted(const EventRow& event, bool on);
  // The safety brake held the current event: it does not run; the run's outcome is held.
  void Held(std::string_view title, std::string_view why);
  // The server's answer to a command that names an item: accepted (a positive answer)
  // or refused (a negative one). A subject counts once a night, however many batches
  // name it. A refused command counts as Item::kCommands too, a subject already deleted
  // tonight excepted (a membership's commands are counted as they are sent).
  void Count(Item item, uint32_t id, bool accepted);
  // A command that names an item went out and its wait ended without an answer (a stop,
  // the time-out, the partner gone): the server may have carried it out.
  void Unanswered(Item item, uint32_t id);
  // The server refused a command of the current event (counted as Item::kCommands).
  void CommandRefused();
  void EndEvent();

  void ServerTime(uint32_t server_now, int64_t host_now);
  // The bases at the end of a completed run.
  void SetBases(const BaseCounts& bases) { record_.bases = bases; }

  void BackupStarted() { record_.has_backup = true; }
  // kept: the file was unchanged and its last .qrz stays (not compressed).
  void BackupFile(std::string_view name, uint64_t source_bytes, uint64_t qrz_bytes,
                  double seconds, bool kept = false);
  void Skipped(std::string_view name, std::string_view reason);
  // A line for the event log's entry of the maintenance run that follows.
  void LogLine(std::string line) { record_.log_lines.push_back(std::move(line)); }

  // The finished record: the open event's time, the outcome (Completed when no end was
  // noted, Failed when a backup skipped a file), the exit status, the end time.
  RunRecord Close();

 private:
  RunRecord record_;
  bool end_noted_ = false;
  bool exit_noted_ = false;
  bool event_open_ = false;
  std::set<uint32_t> subjects_accepted_, subjects_refused_, subjects_unanswered_;
  uint32_t event_tick_ = 0;
  uint32_t start_tick_ = 0;
};

// The system event's record: the backup's, then the maintenance run's when one followed.
// The first way it did not complete stands: a backup that found no file, then the run's
// end, then a backup that skipped files.
RunRecord SystemEventRecord(const RunRecord& backup, const RunRecord* run);

// The exit status that an outcome gives when nothing else was noted.
int ExitStatusOf(Outcome outcome);

}  // namespace morvek::report
