/*
 * Keeps what a run does to its host in public members that a test reads afterwards, and takes the
 * test's answers and hooks through other public members. Boxes are answered at once, but posted
 * work is just queued until the test calls RunPosted. A quit or a destroyed frame is recorded and
 * stops nothing.
 */
#pragma once
// A host for tests: records every text and box, answers boxes from a queue (OK/No/Cancel
// when the queue is empty), and runs a hook on each pump so a test can act "during" a run.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "morvek/host/host.h"

namespace morvek {

struct RecordedBox {
  std::string text, caption;
  BoxIcon icon;
  BoxButtons buttons;
};

class ScriptedHost : public Shell {
 public:
  void SetItemText(int id, std::string_view text) override {
    texts[id] = std::string(text);
    // texts holds the latest text per control; statuses keeps the history of the status line,
    // repeats included.
    if (id == kStatusId) statuses.emplace_back(text);
  }
  BoxAnswer MessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                       BoxButtons buttons) override {
    boxes.push_back({std::string(text), std::string(caption), icon, buttons});
    // Runs before the answer queue is read, so the hook can still queue the answer to this very
    // box.
    if (on_box) on_box(boxes.back());
    if (!answers.empty()) {
      BoxAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    switch (buttons) {
      case BoxButtons::kYesNo: return BoxAnswer::kNo;
      case BoxButtons::kRetryCancel:
      case BoxButtons::kOkCancel: return BoxAnswer::kCancel;
      default: return BoxAnswer::kOk;
    }
  }
  void PumpMessages() override {
    ++pumps;
    if (on_pump) on_pump();
  }
  void PumpFor(int ms) override {
    // No time passes: PumpFor(500) adds 500 to pumped_ms and pumps once, so on_pump runs a single
    // time.
    pumped_ms += ms;
    PumpMessages();
  }
  void SetWaitCursor(bool on) override { wait_cursor = on; }
  void PostQuit(ExitStatus status) override {
    // quit_posted is tested as well because quit_status starts as kDone. After kDone, kFailure
    // replaces it; after kHalted, both kDone and kFailure are dropped.
    if (quit_posted && (quit_status != ExitStatus::kDone || status == ExitStatus::kDone)) return;
    quit_posted = true;
    quit_status = status;
  }
  void DestroyFrame() override { frame_destroyed = true; }
  void ShowFrame(int cmd) override { shown_with.push_back(cmd); }
  void RestorePosition() override { ++restores; }
  void Fall(int direction) override { falls.push_back(direction); }
  void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  // Runs what was posted, as the message loop would, until nothing is left.
  void RunPosted() {
    while (!posted.empty()) {
      // Taken off the queue before it runs, since the work may post more. What it adds runs in
      // this same loop, so work that keeps posting itself would never let it end.
      auto work = std::move(posted.front());
      posted.pop_front();
      work();
    }
  }

  void Note(std::string_view text, platform::Priority = platform::Priority::kNotice) override {
    notes.emplace_back(text);
  }

  std::map<int, std::string> texts;
  std::vector<std::string> statuses;
  std::vector<std::string> notes;
  std::vector<RecordedBox> boxes;
  std::deque<BoxAnswer> answers;
  std::deque<std::function<void()>> posted;
  std::function<void()> on_pump;
  std::function<void(const RecordedBox&)> on_box;
  int pumps = 0;
  int pumped_ms = 0;
  bool wait_cursor = false;
  bool quit_posted = false;
  ExitStatus quit_status = ExitStatus::kDone;
  bool frame_destroyed = false;
  std::vector<int> shown_with;
  int restores = 0;
  std::vector<int> falls;
};

}  // namespace morvek
