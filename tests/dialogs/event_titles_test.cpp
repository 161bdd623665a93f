// The preview names each event as the settings dialogs label its switch: the run's titles
// against the templates' check box texts, less a trailing colon.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/run/run_texts.h"

namespace morvek {
namespace {

// Takes the first control with this id and drops one trailing colon, so "Name:" becomes "Name". An
// unknown id gives a text naming it, so the comparison fails with a readable message instead of
// stopping the test.
std::string Label(const ui::Template& dialog, int id) {
  for (const ui::Control& c : dialog.controls)
    if (c.id == id) {
      std::string text(c.text);
      // The check for empty comes first because back() on an empty string is undefined.
      if (!text.empty() && text.back() == ':') text.pop_back();
      return text;
    }
  return "<no control " + std::to_string(id) + ">";
}

TEST(EventTitles, AreTheDialogsLabels) {
  const struct {
    // A reference, so the table looks at the templates themselves and copies none.
    const ui::Template& dialog;
    int id;
    const char* title;
  } cases[] = {
      {kSysEventDlg, sysevent_ids::kPurgLog, text::kTitlePurgLog},
      {kSysEventDlg, sysevent_ids::kPurgRMail, text::kTitlePurgRMail},
      {kSysEventDlg, sysevent_ids::kPurgUMail, text::kTitlePurgUMail},
      {kSysEventDlg, sysevent_ids::kPurgNoCall, text::kTitlePurgNoCall},
      {kSysEventDlg, sysevent_ids::kExpMemChek, text::kTitleExpMemChek},
      {kSysEventDlg, sysevent_ids::kRunProg, text::kTitleRunProg},
      {kMessageDlg, message_ids::kSilenceInfidels, text::kTitleSilenceInfidels},
      {kMessageDlg, message_ids::kPurgAllMssg, text::kTitlePurgAllMssg},
      {kMessageDlg, message_ids::kPurgFilterMssg, text::kTitlePurgFilterMssg},
      {kFileDlg, file_ids::kPurgAllFile, text::kTitlePurgAllFile},
      {kFileDlg, file_ids::kPurgFilterFile, text::kTitlePurgFilterFile},
      {kFileDlg, file_ids::kLoseOldFileRefs, text::kTitleLoseOldFileRefs},
  };
  // Label returns a std::string, so this compares characters, not pointers. EXPECT_EQ carries on
  // after a mismatch, so one run reports each title that differs.
  for (const auto& c : cases) EXPECT_EQ(Label(c.dialog, c.id), c.title);
}

}  // namespace
}  // namespace morvek
