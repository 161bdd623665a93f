#pragma once
// What the runs (maintenance run, backup, restore, codec) see of the user (Host): the
// status line, message boxes, the message pump, the wait cursor, notes, a cancel request;
// and what the program around them adds (Shell): the end of the program, the frame, work
// posted to the loop. The Qt main window implements Shell, ConsoleHost implements it for
// --headless, and tests implement it with scripted answers.
#include <functional>
#include <string>
#include <string_view>

#include "morvek/host/exit_status.h"
#include "platform/journal_stream.h"
#include "platform/view_file.h"

namespace morvek {

// Controls of the main window that the runs and the scheduler write.
constexpr int kClockId = 150;   // "%02d:%02d:%02d"
constexpr int kEventId = 151;   // time of the system event
constexpr int kStatusId = 152;  // the status line

enum class BoxIcon { kNone, kStop, kQuestion, kInformation, kExclamation };
enum class BoxButtons { kOk, kYesNo, kRetryCancel, kOkCancel };
enum class BoxAnswer { kOk, kCancel, kYes, kNo, kRetry };

class Host {
 public:
  virtual ~Host() = default;

  // SetDlgItemText on the main window (150, 151, 152).
  virtual void SetItemText(int id, std::string_view text) = 0;
  // A modal box owned by the frame; returns the button pressed.
  virtual BoxAnswer MessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                               BoxButtons buttons) = 0;
  // Lets every waiting message through (timer ticks, menu commands, repaints) and returns
  // when none is left. Cheap to call often: an implementation may skip the real work when
  // it ran less than a few milliseconds ago.
  virtual void PumpMessages() = 0;
  // Waits about ms milliseconds while letting messages through (the scheduler's rescue).
  virtual void PumpFor(int ms) = 0;
  // A line for a reader who comes later (the console's journal or cron mail): the start
  // and end of a run, an event's summary, a skipped file. The window shows none. The
  // priority is the journal's (a failure Error, a held purge or skipped file Warning).
  virtual void Note(std::string_view, platform::Priority = platform::Priority::kNotice) {}

  // Whether work done for this host on another thread should stop now (a compression
  // asks it each time it would let messages through). The hosts of windows and consoles
  // never ask that.
  virtual bool CancelRequested() { return false; }

  // Opens a file (DOS or host path) in the viewer: platform::StartViewer, else, when the
  // desktop has no viewer for a text, ShowPlainText; a viewer that cannot start, or a file
  // that nothing can show, is a box (for a page, naming its host path). The one way View
  // Log and DisplayLog show the log and View Report the page. This one waits for the
  // desktop's answer; a window's host takes it from its loop.
  virtual void ViewFile(std::string_view path, platform::ViewerFor kind);
  // What ViewFile does once the viewer's start is known: nothing when it started, else
  // ShowPlainText (a text), else the box.
  void ViewerAnswered(std::string_view path, platform::ViewerFor kind,
                      platform::ViewerResult result);
  // The safety brake held purges of a run the sysop can watch (the window): why, in
  // words. True when the sysop chose to release the brake and run the purges now; a host
  // without a sysop at hand says nothing and returns false.
  virtual bool OfferBrakeRelease(std::string_view why) {
    (void)why;
    return false;
  }
  // A read-only window of the program's own with the text of the file at host_path;
  // false when there is none (no window system) or the file cannot be read.
  virtual bool ShowPlainText(std::string_view host_path) {
    (void)host_path;
    return false;
  }

  void ShowStatus(std::string_view text) { SetItemText(kStatusId, text); }
  // The wait cursor, while a run is busy (BusyRun).
  virtual void SetWaitCursor(bool on) = 0;
};

// What the program around the runs (the scheduler, the headless program, the window's
// commands) does besides: it ends the program, shows and moves the frame, and posts work
// to its loop, as a run's returned outcome says. The runs see only Host.
class Shell : public Host {
 public:
  // PostQuitMessage: the program ends with this status once control is back in its loop.
  // The first status posted stands, except that a failure replaces an earlier Done.
  virtual void PostQuit(ExitStatus status) = 0;
  // Destroys the frame window (end of a completed run-once run): the program ends.
  virtual void DestroyFrame() = 0;
  // Shows the frame with a platform show command (SW_SHOWMINNOACTIVE ...): first tick.
  virtual void ShowFrame(int show_command) = 0;
  // Puts the window back where LastPos says (Redraw).
  virtual void RestorePosition() = 0;
  // Starts the fall animation in this direction (1-10) again.
  virtual void Fall(int direction) = 0;
  // Runs work from the message loop once the current handler has returned (a zero-time
  // single shot): long work started by the timer tick must not run inside the tick.
  virtual void Post(std::function<void()> work) = 0;
};

}  // namespace morvek
