// The preview names each event as the settings dialogs label its switch: the run's titles
// against the templates' check box texts, less a trailing colon.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morvek/resources/dialog_ids.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/settings/event_table.h"

namespace morvek {
namespace {

// Gives the text of the first control with this id, less one final colon: "Name:" becomes "Name",
// while "Name::" would keep one. The id is looked up only in the dialog passed in.
std::string Label(const ui::Template& dialog, int id) {
  for (const ui::Control& c : dialog.controls)
    if (c.id == id) {
      std::string text(c.text);
      // The empty test comes first because back() on an empty string is undefined.
      if (!text.empty() && text.back() == ':') text.pop_back();
      return text;
    }
  // A missing id yields a text that names it, so the comparison fails with the id in its message
  // instead of passing unnoticed.
  return "<no control " + std::to_string(id) + ">";
}

TEST(EventTitles, AreTheDialogsLabels) {
  const struct {
    const ui::Template& dialog;
    int id;
    // Only a view is kept, so the text behind title() must outlive the loop below.
    std::string_view title;
  } cases[] = {
      {kSysEventDlg, sysevent_ids::kPurgLog, Event(EventId::PurgLog).title()},
      {kSysEventDlg, sysevent_ids::kPurgRMail, Event(EventId::PurgRMail).title()},
      {kSysEventDlg, sysevent_ids::kPurgUMail, Event(EventId::PurgUMail).title()},
      {kSysEventDlg, sysevent_ids::kPurgNoCall, Event(EventId::PurgNoCall).title()},
      {kSysEventDlg, sysevent_ids::kExpMemChek, Event(EventId::ExpMemChek).title()},
      {kSysEventDlg, sysevent_ids::kRunProg, Event(EventId::RunProg).title()},
      {kMessageDlg, message_ids::kSilenceInfidels, Event(EventId::SilenceInfidels).title()},
      {kMessageDlg, message_ids::kPurgAllMssg, Event(EventId::PurgAllMssg).title()},
      {kMessageDlg, message_ids::kPurgFilterMssg, Event(EventId::PurgFilterMssg).title()},
      {kFileDlg, file_ids::kPurgAllFile, Event(EventId::PurgAllFile).title()},
      {kFileDlg, file_ids::kPurgFilterFile, Event(EventId::PurgFilterFile).title()},
      {kFileDlg, file_ids::kLoseOldFileRefs, Event(EventId::LoseOldFileRefs).title()},
  };
  // EXPECT rather than ASSERT lets one run report every label that differs, not just the first.
  for (const auto& c : cases) EXPECT_EQ(Label(c.dialog, c.id), c.title);
}

}  // namespace
}  // namespace morvek
