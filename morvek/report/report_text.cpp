/*
 * Turns run records into text: a one-sentence verdict, the longer report that opens with it, a
 * mail subject, and the number and time formats they share. ReportText starts from Verdict and
 * goes on through events, backup and bases; HeadlineText puts one night's report before a verdict
 * for each later run. Counts come from the record's own sums and from PurgedByKind, their wording
 * from CountsText and PurgedText. ShownText filters the finished text, line by line where there
 * are several. Nothing is kept between calls.
 */
#include "morvek/report/report_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "morvek/report/report_texts.h"
#include "morvek/settings/event_table.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/number_text.h"
#include "platform/shown_text.h"

namespace morvek::report {

namespace {

using platform::Format;

// A base that was not counted reads "- users", so that it differs from an empty one, "0 users".
std::string Count(const std::optional<int64_t>& n, const char* what) {
  return n ? Format("%lld %s", static_cast<long long>(*n), what) : std::string("- ") + what;
}

}  // namespace

std::string HumanBytes(uint64_t bytes) {
  if (bytes < 1000) return Format("%llu bytes", static_cast<unsigned long long>(bytes));
  if (bytes < 1000 * 1000) return platform::FixedPoint(bytes / 1e3, 1) + " kB";
  if (bytes < 1000ull * 1000 * 1000) return platform::FixedPoint(bytes / 1e6, 1) + " MB";
  return platform::FixedPoint(bytes / 1e9, 2) + " GB";
}

// From a minute up the value is rounded to whole seconds before it is split, so 119.6 gives "2 min
// 00 s" and not 1 min 60 s. Hours drop the seconds: 3930 gives "1 h 05 min".
std::string HumanSeconds(double seconds) {
  if (seconds < 60) return platform::FixedPoint(seconds, 1) + " s";
  const long long s = static_cast<long long>(seconds + 0.5);
  if (s < 3600) return Format("%lld min %02lld s", s / 60, s % 60);
  return Format("%lld h %02lld min", s / 3600, s / 60 % 60);
}

std::string Subject(const RunRecord& r) {
  std::string subject = "Morvek: " + std::string(KindName(r.kind)) + " " +
                        std::string(OutcomeName(r.outcome));
  if (r.reason) subject += ": " + *r.reason;
  // A header line holds no line break, no control byte and no byte that is not UTF-8.
  return platform::ShownText(subject);
}

std::string When(const Moment& m) { return platform::CivilMinuteText(m.seconds + m.utc_offset); }

std::string OutcomeWord(Outcome outcome) {
  std::string word(OutcomeName(outcome));
  // ASCII arithmetic: it needs a name that is not empty and starts with a small letter, as those
  // in kOutcomeNames do.
  word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

// The run as the sysop started it or the scheduler did.
const char* KindWords(Kind kind) {
  switch (kind) {
    case Kind::kSystemEvent: return "the system event";
    case Kind::kRunOnce: return "the maintenance run (-E)";
    case Kind::kRun: return "Run Now > System Event";
    case Kind::kBackup: return "Run Now > Backup";
    case Kind::kRestore: return "Run Now > Restore";
  }
  return "the run";
}

// The commands are taken out of the map so that they lead and the items they named follow a colon.
// Refused() returns a fresh map, so the erase leaves the record as it was.
std::string RefusedText(const RunRecord& r) {
  ItemCounts refused = r.Refused();
  std::string what;
  if (const auto commands = refused.find(Item::kCommands); commands != refused.end()) {
    what = CountsText({*commands});
    refused.erase(commands);
  }
  const std::string items = CountsText(refused);
  if (!what.empty() && !items.empty()) what += ": ";
  what += items;
  return what.empty() ? what : platform::ShownText(Format(text::kVerdictRefused, what.c_str()));
}

std::string Verdict(const RunRecord& r) {
  std::string out = OutcomeWord(r.outcome) + ": " + KindWords(r.kind) + " of " + When(r.start);
  // Only kUnreachable ends here, without duration or counts. kLost shares its printed name but had
  // a run under way, so it gets the whole sentence.
  if (r.outcome == Outcome::kUnreachable)
    return platform::ShownText(out + " did not run: " + r.reason.value_or("") + ".");
  out += " took " + HumanSeconds(r.seconds);
  const KindCounts k = PurgedByKind(r);
  auto counted = [](int64_t n, const char* one, const char* many) {
    return platform::GroupedNumber(n) + " " + (n == 1 ? one : many);
  };
  std::string purged;
  auto add = [&](const std::optional<int64_t>& n, const char* one, const char* many) {
    // A kind not counted and a kind with none are both left out of the list; the test for "purged
    // nothing" below tells them apart.
    if (!n || *n == 0) return;
    purged += purged.empty() ? "" : ", ";
    purged += counted(*n, one, many);
  };
  add(k.callers, "caller", "callers");
  add(k.messages, "message", "messages");
  add(k.subjects, "subject", "subjects");
  add(k.files, "file record", "file records");
  // Memberships are reset, not purged, so they get a part of their own. "Purged nothing" is said
  // when some kind was counted and all came to zero; a run that counted no kind, such as a plain
  // backup, says nothing about purging.
  const bool reset = k.memberships && *k.memberships;
  if (!purged.empty()) {
    out += "; purged " + purged;
  } else if (!reset && (k.callers || k.messages || k.subjects || k.files || k.memberships)) {
    out += text::kVerdictPurgedNothing;
  }
  if (reset)
    out +=
        Format(text::kVerdictReset, counted(*k.memberships, "membership", "memberships").c_str());
  if (const std::string refused = RefusedText(r); !refused.empty()) out += "; " + refused;
  if (const ItemCounts unanswered = r.Unanswered(); !unanswered.empty()) {
    // The sum over all kinds only chooses the pronoun: one caller is "it", one caller and one
    // message are "them".
    int64_t items = 0;
    for (const auto& [item, n] : unanswered) items += n;
    out += Format("; unanswered %s (sent; the server may have carried %s out)",
                  CountsText(unanswered).c_str(), items == 1 ? "it" : "them");
  }
  if (r.has_backup) {
    out += Format("; backup of %zu file%s", r.backup_files.size(),
                  r.backup_files.size() == 1 ? "" : "s");
    // A compressed file was expanded and compared before it replaced the last .qrz; a kept
    // one's source and .qrz matched their recorded hashes.
    size_t kept = 0;
    // The flag adds as 0 or 1.
    for (const BackupFile& f : r.backup_files) kept += f.kept;
    if (!r.backup_files.empty()) {
      out += r.backup_files.size() == 1 ? ", verified" : ", each verified";
      if (kept > 0) out += Format(" (%zu kept unchanged)", kept);
    }
    if (r.skipped.empty()) {
      out += ", none skipped";
    } else {
      out += Format(", %zu skipped (", r.skipped.size());
      for (size_t i = 0; i < r.skipped.size(); ++i)
        out += (i ? "; " : "") + r.skipped[i].name + ": " + r.skipped[i].reason;
      out += ")";
    }
  }
  // Each reason once, with the events it held, in their order.
  std::vector<std::pair<std::string, std::vector<std::string>>> holds;
  for (const EventRecord& e : r.events) {
    if (!e.held) continue;
    // A linear search keeps the reasons in the order the events first gave them; a map would sort
    // them by their text.
    auto same = std::find_if(holds.begin(), holds.end(),
                             [&](const auto& hold) { return hold.first == *e.held; });
    // The insert may move the vector's storage, so the iterator it returns replaces the old one
    // before the title is added.
    if (same == holds.end()) same = holds.insert(holds.end(), {*e.held, {}});
    same->second.emplace_back(EventTitle(e.key));
  }
  for (const auto& [why, titles] : holds) {
    std::string events;
    // Two titles become "A and B", three "A, B and C".
    for (size_t i = 0; i < titles.size(); ++i)
      events += (i == 0 ? "" : i + 1 == titles.size() ? " and " : ", ") + titles[i];
    out += Format(text::kVerdictHeld, events.c_str(), why.c_str());
  }
  // A held run is left out here because the holds above have already told the reasons event by
  // event.
  if (r.outcome != Outcome::kCompleted && r.outcome != Outcome::kHeld && r.reason)
    out += "; " + *r.reason;
  return platform::ShownText(out + ".");
}

// The pointers lead into history.records, which stays unchanged for the length of the call. A
// history without a night gives an empty text, even if it has other runs.
std::string HeadlineText(const History& history) {
  std::vector<const RunRecord*> runs;
  for (const RunRecord& r : history.records) runs.push_back(&r);
  const Headline headline = HeadlineOf(runs);
  if (!headline.night) return {};
  std::string text = ReportText(*headline.night);
  if (!headline.since.empty()) text += text::kReportSince;
  for (const RunRecord* later : headline.since) text += "  " + Verdict(*later) + "\n";
  return text;
}

std::string ReportText(const RunRecord& r) {
  std::string out = Verdict(r) + "\n";
  out += Format("%s: %s (exit status %d)\n", std::string(KindName(r.kind)).c_str(),
                std::string(OutcomeName(r.outcome)).c_str(), r.exit_status);
  out += "started " + When(r.start) + ", ended " + When(r.end) + " (" + HumanSeconds(r.seconds) +
         ")\n";
  // The reason is filtered before it joins the text: a line break inside it would otherwise pass
  // the loop at the end as a real one and make two lines out of one.
  if (r.reason) out += "why: " + platform::ShownText(*r.reason) + "\n";
  if (!r.events.empty()) {
    out += "events:\n";
    for (const EventRecord& e : r.events) {
      const std::string title(EventTitle(e.key));
      // The order of the tests matters: a held event did not run either, and would read "off" if
      // the second test came first. An event that ran without counting items falls through to the
      // plain "ran".
      if (e.held) {
        out += "  " + title + ": held: " + platform::ShownText(*e.held) + "\n";
      } else if (!e.ran) {
        out += "  " + title + ": off\n";
      } else if (e.purged || e.refused) {
        // Memberships reset are not purged: "1 membership reset" stands alone.
        const bool resets_only =
            e.purged && e.purged->size() == 1 && e.purged->begin()->first == Item::kMemberships;
        out += "  " + title + (resets_only ? ": " : ": purged ") + PurgedText(e) + ", " +
               HumanSeconds(e.seconds) + "\n";
      } else {
        out += "  " + title + ": ran, " + HumanSeconds(e.seconds) + "\n";
      }
    }
  }
  if (r.has_backup) {
    // The source total includes kept files, as BackupQrzBytes does for the .qrz side, so both ends
    // of the arrow cover the same files.
    uint64_t source = 0;
    for (const BackupFile& f : r.backup_files) source += f.source_bytes;
    out += Format("backup: %zu files, %s -> %s, %s\n", r.backup_files.size(),
                  HumanBytes(source).c_str(), HumanBytes(r.BackupQrzBytes()).c_str(),
                  HumanSeconds(r.BackupSeconds()).c_str());
    for (const BackupFile& f : r.backup_files)
      out += Format("  %-16s %12s -> %-12s %s%s\n", f.name.c_str(),
                    HumanBytes(f.source_bytes).c_str(), HumanBytes(f.qrz_bytes).c_str(),
                    HumanSeconds(f.seconds).c_str(), f.kept ? ", kept" : "");
    for (const SkippedFile& s : r.skipped)
      out += "  skipped " + platform::ShownText(s.name + ": " + s.reason) + "\n";
  }
  if (r.bases.users || r.bases.messages || r.bases.files)
    out += "bases: " + Count(r.bases.users, "users") + ", " +
           Count(r.bases.messages, "messages") + ", " + Count(r.bases.subjects, "subjects") +
           ", " + Count(r.bases.files, "files") + "\n";
  // The server's minutes are taken from this clock: one date says both.
  if (r.host_time) out += "clock at the start: " + When({*r.host_time, r.start.utc_offset}) + "\n";
  // Names from the bases and the files reach a terminal or a mail: no control byte.
  std::string shown;
  size_t begin = 0;
  // The filter gets one line at a time and the break is put back after it. Text behind the last
  // break would be dropped, so each part added above has to end in one.
  for (size_t end; (end = out.find('\n', begin)) != std::string::npos; begin = end + 1)
    shown += platform::ShownText(std::string_view(out).substr(begin, end - begin)) + "\n";
  return shown;
}

}  // namespace morvek::report
