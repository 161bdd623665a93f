#pragma once
// The record of the run in progress. The shell opens it around each run it starts
// (Recording); the run, the backup and the restore add to it as they go, through the
// Note functions, which do nothing while no record is open (the runs' own tests).
// Nothing is read for the record alone: counts come from the scans the run makes anyway.
#include <cstdint>
#include <string_view>

#include "morvek/report/run_record.h"

namespace morvek::report {

// Opens the record of one run when none is open; the outermost Recording owns it. Its
// destructor ends the record (outcome from the notes, Completed when none came, the exit
// status of the outcome unless one was noted) and publishes it (publish.h).
class Recording {
 public:
  explicit Recording(Kind kind);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

 private:
  bool owner_ = false;
};

// The open record, or nullptr.
RunRecord* Active();

// The reason of a run halted by Halt!, Exit or a stop signal.
inline constexpr std::string_view kHaltedReason = "halted by the sysop";

// How the run ended when it did not complete (the safety brake notes Held here); the first note wins (a halt seen by the
// backup is not overwritten by the run that never started).
void NoteEnd(Outcome outcome, std::string_view reason);
// The exit status when it is not that of the outcome (a restore refused: 4).
void NoteExitStatus(int exit_status);

// One event of the maintenance run: StartEvent when it is reached (ran or not), then
// CountPurged per item named, EndEvent when it is over.
void StartEvent(std::string_view key, bool ran, bool names_items);
// An event that shares the scan of the one before it, when it was not started (the two
// were held together, or both are off): added with that one's hold.
void AddEventUnlessNoted(std::string_view key, bool on);
// The safety brake held the current event: it does not run; the run's outcome is held.
void NoteHeld(std::string_view title, std::string_view why);
void CountPurged();
void EndEvent();

void NoteServerTime(uint32_t server_now, int64_t host_now);
enum class Base { Users, Messages, Files };
void NoteBaseCount(Base base, int64_t records);

void NoteBackupStarted();
// kept: the file was unchanged and its last .qrz stays (not compressed).
void NoteBackupFile(std::string_view name, uint64_t source_bytes, uint64_t qrz_bytes,
                    double seconds, bool kept = false);
void NoteSkipped(std::string_view name, std::string_view reason);

// The exit status that an outcome gives when nothing else was noted.
int ExitStatusOf(Outcome outcome);

}  // namespace morvek::report
