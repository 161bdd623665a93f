// The preview names each event as the settings dialogs label its switch: the run's titles
// against the templates' check box texts, less a trailing colon.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morvek/resources/dialog_templates.h"
#include "morvek/run/run_texts.h"

namespace morvek {
namespace {

std::string Label(const ui::Template& dialog, int id) {
  for (const ui::Control& c : dialog.controls)
    if (c.id == id) {
      std::string text(c.text);
      if (!text.empty() && text.back() == ':') text.pop_back();
      return text;
    }
  return "<no control " + std::to_string(id) + ">";
}

TEST(EventTitles, AreTheDialogsLabels) {
  const struct {
    const ui::Template& dialog;
    int id;
    const char* title;
  } cases[] = {
      {kSysEventDlg, 300, text::kTitlePurgLog},      {kSysEventDlg, 301, text::kTitlePurgRMail},
      {kSysEventDlg, 302, text::kTitlePurgUMail},    {kSysEventDlg, 303, text::kTitlePurgNoCall},
      {kSysEventDlg, 305, text::kTitleExpMemChek},   {kSysEventDlg, 306, text::kTitleRunProg},
      {kMessageDlg, 707, text::kTitleSilenceInfidels}, {kMessageDlg, 705, text::kTitlePurgAllMssg},
      {kMessageDlg, 700, text::kTitlePurgFilterMssg}, {kFileDlg, 808, text::kTitlePurgAllFile},
      {kFileDlg, 800, text::kTitlePurgFilterFile},   {kFileDlg, 815, text::kTitleLoseOldFileRefs},
  };
  for (const auto& c : cases) EXPECT_EQ(Label(c.dialog, c.id), c.title);
}

}  // namespace
}  // namespace morvek
