#include "morvek/shell/menu_commands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "morvek/host/run_control.h"
#include "morvek/report/report_files.h"
#include "morvek/service/conclude.h"
#include "morvek/resources/resource_ids.h"
#include "morvek/service/runs.h"
#include "morvek/service/scheduler.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/log_name.h"
#include "morvek/settings/settings.h"
#include "morvek/shell/animation_commands.h"
#include "morvek/shell/dialog_commands.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_position.h"
#include "morvek/shell/window_texts.h"
#include "platform/format.h"
#include "platform/path_join.h"
#include "platform/program_start.h"

namespace morvek {

namespace {

// Relies on the ids 1102 to 1112 lying together: an id placed inside that range is blocked during
// a run. Halt! is 1113, just outside it, so it stays usable while a run is busy.
bool FollowsBusyRule(int id) { return id >= CM_CNF_SCHEDULER && id <= CM_VIEW_LOG; }

bool IsDialogCommand(int id) {
  return (id >= CM_CNF_SCHEDULER && id <= CM_CNF_BBS) || id == CM_HELP_CONTENTS ||
         id == CM_HELP_USING || id == CM_ABOUT;
}

bool IsAnimationCommand(int id) {
  return id == CM_QUEST_QUARN || (id >= CM_FALL_TOP && id <= CM_FALL_OUT_OF_CENTRE);
}

// Long work runs from the message loop, once the menu's own handler has returned; the
// window reacts to the outcome it returns.
void PostRun(TMorvek& w, std::optional<report::RunRecord> (*run)(Shell&)) {
  QtHost& host = w.Host();
  host.Post([&host, run] {
    if (run_state.busy_flag) return;
    if (std::optional<report::RunRecord> outcome = run(host)) Conclude(host, *outcome);
  });
}

}  // namespace

bool IsCommandAvailable(int id) {
  if (IsDialogCommand(id)) return DialogCommandsAvailable();
  if (IsAnimationCommand(id)) return AnimationsAvailable();
  if (id == CM_QUEST_ULVERIC) return false;  // no handler
  return true;
}

void MenuCommand(TMorvek& w, int id) {
  if (FollowsBusyRule(id) && run_state.busy_flag) return;
  if (!IsCommandAvailable(id)) return;
  Frame& frame = w.GetFrame();
  switch (id) {
    case CM_CANCEL:
    case CM_EXIT: ExitRoute(w); break;
    case CM_CNF_SCHEDULER: OpenSchedulerDialog(w); break;
    case CM_CNF_SYSEVENT: OpenSysEventDialog(w); break;
    case CM_CNF_MESSAGE: OpenMessageDialog(w); break;
    case CM_CNF_FILE: OpenFileDialog(w); break;
    case CM_CNF_BACKUP: OpenBackupDialog(w); break;
    case CM_CNF_LOG: OpenLogDialog(w); break;
    case CM_CNF_BBS: OpenBBSDialog(w); break;
    case CM_RUN_SYSEVENT:
      PostRun(w, [](Shell& h) { return SystemEvent(h, report::Kind::kRun); });
      break;
    case CM_RUN_BACKUP:
      PostRun(w, [](Shell& h) -> std::optional<report::RunRecord> {
        return CurrentRuns().BackupNow(h);
      });
      break;
    case CM_RUN_RESTORE:
      PostRun(w, [](Shell& h) -> std::optional<report::RunRecord> {
        return CurrentRuns().RestoreNow(h);
      });
      break;
    case CM_VIEW_LOG: ViewLog(w); break;
    case CM_VIEW_REPORT: ViewReport(w); break;
    case CM_HALT: HaltCommand(w); break;
    case CM_QUEST_QUARN: Quest(w); break;
    case CM_REDRAW: RestorePosition(frame); break;
    case CM_SCREEN_DEFAULTS: CentreWindow(frame); break;
    case CM_HALT_ACTION: HaltAction(w); break;
    case CM_SAVE_METRICS: SaveMetrics(frame); break;
    case CM_HELP_CONTENTS: HelpContents(w); break;
    case CM_HELP_USING: HelpOnHelp(w); break;
    case CM_ABOUT: OpenAboutBox(w); break;
    default:
      if (id >= CM_FALL_TOP && id <= CM_FALL_OUT_OF_CENTRE) StartFall(w, id - CM_FALL_TOP + 1);
      break;
  }
}

void ExitRoute(TMorvek& w) {
  if (!run_state.busy_flag) {
    w.CloseMainWindow();
    return;
  }
  if (w.Host().MessageBox(text::kExitWhileBusy, text::kTerminationCaption, BoxIcon::kStop,
                          BoxButtons::kYesNo) == BoxAnswer::kYes) {
    run_state.halt_flag = 1;
    run_state.exit_flag = 1;
  }
}

void WindowSystemClose(TMorvek& w) {
  if (!run_state.busy_flag) {
    w.CloseMainWindow();
    return;
  }
  // The window stays whatever the answer; Cancel records an exit request, which a run
  // acts on only together with a later halt.
  if (w.Host().MessageBox(text::kCloseWhileBusy, text::kTerminationCaption, BoxIcon::kStop,
                          BoxButtons::kRetryCancel) == BoxAnswer::kCancel) {
    run_state.exit_flag = 1;
  }
}

void HaltCommand(TMorvek& w) {
  if (!run_state.busy_flag) {
    w.Host().MessageBox(text::kHaltWhileIdle, text::kHaltCaption, BoxIcon::kInformation,
                        BoxButtons::kOk);
    return;
  }
  if (w.Host().MessageBox(text::kHaltWhileBusy, text::kHaltCaption, BoxIcon::kStop,
                          BoxButtons::kYesNo) == BoxAnswer::kYes) {
    run_state.halt_flag = 1;
    run_state.exit_flag = 0;
  }
}

// Opens a file of the backup directory in the viewer; with BUDir not set, a box that says
// so under the command's caption (never a file of the current directory).
void ViewInBackupDirectory(TMorvek& w, std::string_view name, platform::ViewerFor kind,
                           std::string_view caption) {
  const std::string file = DirectoryFile(key::BUDir, name);
  if (file.empty()) {
    w.Host().MessageBox(
        platform::Format(text::kViewNoBackupDirectory, DirectoryShown(key::BUDir).c_str()), caption,
        BoxIcon::kInformation, BoxButtons::kOk);
    return;
  }
  w.Host().ViewFile(file, kind);
}

void ViewLog(TMorvek& w) {
  w.Host().ShowStatus(text::kOpeningLog);
  // The log's own name: never one outside BUDir.
  ViewInBackupDirectory(w, EventLogName(), platform::ViewerFor::kText, text::kViewLogCaption);
}

// Reading the last report harms no run: allowed while one is busy. A page is for a
// browser: never the text viewer.
void ViewReport(TMorvek& w) {
  w.Host().ShowStatus(text::kOpeningReport);
  ViewInBackupDirectory(w, report::kPageName, platform::ViewerFor::kPage, text::kViewReportCaption);
}

void HaltAction(TMorvek& w) {
  w.Host().MessageBox(text::kHaltActionText, text::kHaltActionCaption, BoxIcon::kInformation,
                      BoxButtons::kOk);
}

}  // namespace morvek
