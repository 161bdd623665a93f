/*
 * Finds an event's title by searching a fixed table for its switch key.
 */
#include "morvek/settings/event_titles.h"

#include "morvek/settings/keys.h"

namespace morvek {

std::string_view EventTitle(std::string_view key) {
  static constexpr struct {
    std::string_view key, title;
  } kTitles[] = {
      {key::PurgLog, text::kTitlePurgLog},
      {key::PurgRMail, text::kTitlePurgRMail},
      {key::PurgUMail, text::kTitlePurgUMail},
      {key::PurgNoCall, text::kTitlePurgNoCall},
      {key::ExpMemChek, text::kTitleExpMemChek},
      {key::SilenceInfidels, text::kTitleSilenceInfidels},
      {key::PurgAllMssg, text::kTitlePurgAllMssg},
      {key::PurgFilterMssg, text::kTitlePurgFilterMssg},
      {key::PurgAllFile, text::kTitlePurgAllFile},
      {key::PurgFilterFile, text::kTitlePurgFilterFile},
      {key::LoseOldFileRefs, text::kTitleLoseOldFileRefs},
      {key::RunProg, text::kTitleRunProg},
  };
  // The comparison is exact, case included, so "purglog" finds no row.
  for (const auto& row : kTitles)
    if (row.key == key) return row.title;
  // This hands back the caller's own view, valid only while its characters live, whereas the
  // table's titles last for the whole program.
  return key;
}

}  // namespace morvek
