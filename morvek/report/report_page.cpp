/*
 * Builds the whole HTML report as one string from the history. The runs to show are chosen first,
 * then those among them whose dates can stand on a time axis, and one axis made from these serves
 * every chart. The headline and the table of uncompleted runs work from the shown runs, the charts
 * from the placed ones. Runs are passed as pointers into the history, which must stay unchanged
 * until the page is done. Section builders return finished markup, which is joined without further
 * escaping.
 */
#include "morvek/report/report_page.h"

#include <algorithm>

#include "morvek/report/report_text.h"
#include "morvek/report/svg_chart.h"
#include "morvek/settings/event_table.h"
#include "platform/format.h"

namespace morvek::report {

namespace {

// The classes completed, failed, unreachable, held and halted are matched by the text of
// OutcomeName, which the headline uses as a class name; an outcome without a rule here gets no
// colour of its own.
constexpr const char* kStyle =
    "body{font-family:DejaVu Sans,Verdana,sans-serif;margin:0 auto;max-width:760px;"
    "padding:12px;color:#1f2328;background:#fff}"
    "h1{font-size:1.4em;margin:.2em 0}h2{font-size:1.15em;margin:1.2em 0 .3em}"
    "h3{font-size:1em;margin:1em 0 .2em}"
    ".verdict{font-size:1.05em;margin:.4em 0;padding:.5em .7em;border-left:8px solid;"
    "background:#f6f8fa}"
    ".verdict b{color:#fff;padding:0 .3em;border-radius:3px}"
    ".completed{border-color:#1a7f37}.completed b{background:#1a7f37}"
    ".failed{border-color:#cf222e}.failed b{background:#cf222e}"
    ".unreachable{border-color:#bc4c00}.unreachable b{background:#bc4c00}"
    ".held{border-color:#9a6700}.held b{background:#9a6700}"
    ".verdict .warn{color:#9a6700;font-weight:bold}"
    ".halted{border-color:#57606a}.halted b{background:#57606a}"
    ".since{margin:.3em 0;padding-left:1.2em;font-size:.9em}"
    "table{border-collapse:collapse;width:100%;font-size:.9em}"
    // A long name wraps inside its cell instead of widening the table.
    "th,td{text-align:left;padding:.2em .5em;border-bottom:1px solid #d0d7de}"
    "td:first-child{overflow-wrap:anywhere}"
    "td.n,th.n{text-align:right;white-space:nowrap}.d{white-space:nowrap}"
    // Every chart fits the page: the whole history on a wide screen, the newest nights
    // on a narrow one.
    ".chart{display:block;width:100%;height:auto}"
    ".narrow{display:none}@media (max-width:600px){.wide{display:none}.narrow{display:block}}"
    ".chart text{font-size:11px;fill:#57606a}"
    ".chart .grid{stroke:#eaeef2}.chart .axis,.chart .tick{stroke:#8c959f}"
    ".chart .series{stroke-width:1.5}.chart .down{fill:#cf222e;fill-opacity:.18}"
    ".chart text.over{font-weight:bold;fill:#1f2328}"
    ".note{color:#57606a;font-size:.85em}";

// PurgeCharts and BaseCharts step through this without a bounds check, one colour for each entry
// of their lists, so those lists can have six entries at most.
constexpr const char* kPalette[] = {"#0969da", "#bf3989", "#1a7f37", "#bc4c00", "#8250df",
                                    "#9a6700"};

// The newest nights a narrow screen shows.
constexpr size_t kRecentNights = 30;

std::string Esc(std::string_view text) { return XmlEscape(text); }

// Escaped text whose dates ("2026-12-24", "2026-12-24 03:00") never break at a hyphen.
std::string EscDates(std::string_view text) {
  // Escaping comes first so that the spans added below stay markup. Callers pass plain text;
  // escaped text would be escaped twice.
  const std::string escaped = Esc(text);
  // Checks the length before it reads. The order of the tests below depends on it: compare throws
  // when its position is past the end, and each position is tried only after the digits before it
  // were found.
  auto digits = [&](size_t at, size_t n) {
    if (at + n > escaped.size()) return false;
    for (size_t k = at; k < at + n; ++k)
      if (escaped[k] < '0' || escaped[k] > '9') return false;
    return true;
  };
  std::string out;
  for (size_t i = 0; i < escaped.size();) {
    if (digits(i, 4) && escaped.compare(i + 4, 1, "-") == 0 && digits(i + 5, 2) &&
        escaped.compare(i + 7, 1, "-") == 0 && digits(i + 8, 2)) {
      size_t n = 10;
      // "2026-12-24 03:00" gives n = 16; in "2026-12-24, 03:00" the comma leaves n at 10 and the
      // rest is copied character by character.
      if (escaped.compare(i + 10, 1, " ") == 0 && digits(i + 11, 2) &&
          escaped.compare(i + 13, 1, ":") == 0 && digits(i + 14, 2))
        n = 16;
      out += "<span class=\"d\">" + escaped.substr(i, n) + "</span>";
      i += n;
    } else {
      out += escaped[i++];
    }
  }
  return out;
}

// Shifts the moment so that the result, read as UTC, shows the run's wall clock: 82800 (23:00)
// with an offset of 7200 gives 90000, 01:00 the next day. SelectRuns judges the order of runs by
// the unshifted seconds instead.
int64_t Local(const Moment& m) { return m.seconds + m.utc_offset; }

// The runs of the page: those the history keeps (KeptRecords), oldest first; and of
// those the ones whose date is in order with their neighbours, which alone have a place
// on the time axis. A run dated after the run written after it, or before the run placed
// before it, ran on a clock set wrong (the clock brake held it) and would squash every
// chart.
struct PageRuns {
  std::vector<const RunRecord*> shown;
  // Same pointers as in shown, with start.seconds never falling. It is not empty when shown is
  // not, because a last run that finds nothing placed before it is taken.
  std::vector<const RunRecord*> placed;
};

PageRuns SelectRuns(const History& history, int nights) {
  PageRuns runs;
  const size_t kept = KeptRecords(history.records, nights);
  for (size_t i = history.records.size() - kept; i < history.records.size(); ++i)
    runs.shown.push_back(&history.records[i]);
  for (size_t i = 0; i < runs.shown.size(); ++i) {
    const int64_t t = runs.shown[i]->start.seconds;
    // With starts 10, 11, 3, 12, the 3 is left out and 12 is then compared with 11, not with 3.
    // Equal starts are both placed.
    if (!runs.placed.empty() && t < runs.placed.back()->start.seconds) continue;
    // After the next run, unless that one is the run out of order (dated back).
    if (i + 1 < runs.shown.size()) {
      const int64_t next = runs.shown[i + 1]->start.seconds;
      // With starts 10, 50, 11, the 11 still fits after the placed 10, so 50 is the one left out.
      // With 10, 11, 3, the 3 does not fit after 10, so 11 stays and 3 is dropped in its own turn.
      if (t > next && (runs.placed.empty() || next >= runs.placed.back()->start.seconds))
        continue;
    }
    runs.placed.push_back(runs.shown[i]);
  }
  return runs;
}

// Compares addresses, not contents: a copy of a shown record would not be found.
bool Placed(const PageRuns& runs, const RunRecord* r) {
  return std::find(runs.placed.begin(), runs.placed.end(), r) != runs.placed.end();
}

// The page's time axis and what is marked on it, shared by every chart.
struct TimeAxis {
  int64_t from = 0, to = 0;
  int64_t recent_from = 0;  // the first of the newest nights
  std::vector<ChartMark> marks;
};

TimeAxis MakeTimeAxis(const PageRuns& runs) {
  TimeAxis axis;
  if (runs.placed.empty()) return axis;
  axis.from = Local(runs.placed.front()->start);
  axis.to = Local(runs.placed.back()->start);
  std::vector<int64_t> nights;
  for (const RunRecord* r : runs.placed) {
    if (!IsMaintenance(*r)) continue;
    nights.push_back(Local(r->start));
    // Other runs that did not complete get no mark on the charts, but they do have a row in
    // NotCompleted.
    if (r->outcome != Outcome::kCompleted)
      axis.marks.push_back({Local(r->start), OutcomeWord(r->outcome) +
                                                 (r->reason ? ": " + *r->reason : std::string())});
  }
  // With 40 nights this is nights[10], which leaves 30 from there on. With 30 or fewer, both
  // drawings cover the same span.
  axis.recent_from = nights.size() > kRecentNights ? nights[nights.size() - kRecentNights]
                                                   : axis.from;
  return axis;
}

using Drawer = std::string (*)(const Chart&);

// A chart twice: the whole history for a wide screen, the newest nights for a narrow one.
std::string Figure(Chart chart, const TimeAxis& axis, Drawer draw) {
  // Callers fill in unit, times and series only; the span and the marks are set here, so that all
  // figures share one time scale.
  chart.from = axis.from;
  chart.to = axis.to;
  chart.marks = axis.marks;
  Chart recent;
  recent.unit = chart.unit;
  recent.width = kNarrowChartWidth;
  recent.from = axis.recent_from;
  recent.to = axis.to;
  for (const ChartSeries& s : chart.series) recent.series.push_back({s.name, s.colour, {}});
  for (size_t i = 0; i < chart.times.size(); ++i) {
    if (chart.times[i] < axis.recent_from) continue;
    recent.times.push_back(chart.times[i]);
    // Each series needs one value for every time kept, or its later values would slide to the
    // wrong date. A series shorter than times is filled up with -1.
    for (size_t k = 0; k < chart.series.size(); ++k)
      recent.series[k].values.push_back(
          i < chart.series[k].values.size() ? chart.series[k].values[i] : -1);
  }
  for (const ChartMark& m : axis.marks)
    if (m.time >= axis.recent_from) recent.marks.push_back(m);
  return "<div class=\"figure\"><div class=\"wide\">" + draw(chart) +
         "</div><div class=\"narrow\">" + draw(recent) + "</div></div>";
}

std::string HeadlineHtml(const PageRuns& runs) {
  const Headline headline = HeadlineOf(runs.shown);
  // Read without a check, so runs.shown must not be empty.
  const RunRecord& r = *headline.night;
  std::string out = "<h1>Morvek: the night of " + EscDates(IsoDate(Local(r.start))) + "</h1>";
  const std::string verdict = Verdict(r);
  // The verdict must contain a colon: the text before it becomes the coloured label. Without one,
  // colon is npos and the substr calls below throw.
  const size_t colon = verdict.find(':');
  // What the server refused stands out in the colour of a warning.
  const std::string refused = RefusedText(r);
  // Searching for an empty text would succeed at once at colon, so that case is set apart. The
  // position counts in the unescaped verdict, which is why the parts are cut first and escaped
  // afterwards.
  const size_t refused_at = refused.empty() ? std::string::npos : verdict.find(refused, colon);
  std::string rest = EscDates(verdict.substr(colon));
  if (refused_at != std::string::npos)
    rest = EscDates(verdict.substr(colon, refused_at - colon)) + "<span class=\"warn\">" +
           Esc(refused) + "</span>" + EscDates(verdict.substr(refused_at + refused.size()));
  out += "<p class=\"verdict " + std::string(OutcomeName(r.outcome)) + "\" id=\"verdict\"><b>" +
         Esc(verdict.substr(0, colon)) + "</b>" + rest + "</p>";
  std::string since;
  for (const RunRecord* later : headline.since)
    since += "<li>" + EscDates(Verdict(*later)) + "</li>";
  if (!since.empty()) out += "<p class=\"note\">Since then:</p><ul class=\"since\">" + since + "</ul>";
  out += "<p class=\"note\">exit status " + std::to_string(r.exit_status) + "; started " +
         EscDates(When(r.start)) + ", ended " + EscDates(When(r.end)) + "</p>";
  if (!r.events.empty()) {
    out += "<h2>Events</h2><table><tr><th>event</th><th>ran</th><th class=\"n\">purged</th>"
           "<th class=\"n\">time</th></tr>";
    // held is tested before ran, so a held event shows its reason and not "off". An event that did
    // not run has an empty time cell.
    for (const EventRecord& e : r.events)
      out += "<tr><td>" + Esc(EventTitle(e.key)) + "</td><td>" +
             (e.held  ? "held: " + Esc(*e.held)
              : e.ran ? "yes"
                      : "off") +
             "</td><td class=\"n\">" +
             (e.purged || e.refused ? Esc(PurgedText(e)) : std::string("-")) +
             "</td><td class=\"n\">" + (e.ran ? Esc(HumanSeconds(e.seconds)) : std::string()) +
             "</td></tr>";
    out += "</table>";
  }
  if (r.has_backup) {
    out += "<h2>Backup</h2><table><tr><th>file</th><th class=\"n\">size</th>"
           "<th class=\"n\">.qrz</th><th class=\"n\">time</th><th>backup</th></tr>";
    for (const BackupFile& f : r.backup_files)
      out += "<tr><td>" + Esc(f.name) + "</td><td class=\"n\">" + Esc(HumanBytes(f.source_bytes)) +
             "</td><td class=\"n\">" + Esc(HumanBytes(f.qrz_bytes)) + "</td><td class=\"n\">" +
             Esc(HumanSeconds(f.seconds)) + "</td><td>" + (f.kept ? "kept" : "compressed") +
             "</td></tr>";
    for (const SkippedFile& s : r.skipped)
      out += "<tr><td>" + Esc(s.name) + "</td><td colspan=\"4\">skipped: " + Esc(s.reason) +
             "</td></tr>";
    out += "</table>";
  }
  // Tests whether a count is present, not its value: a base with 0 records still brings up the
  // line and shows 0, while a missing count shows a dash. A subjects count alone does not bring it
  // up.
  if (r.bases.users || r.bases.messages || r.bases.files) {
    auto cell = [](const std::optional<int64_t>& n) {
      return n ? std::to_string(*n) : std::string("-");
    };
    out += "<p>bases: " + cell(r.bases.users) + " users, " + cell(r.bases.messages) +
           " messages, " + cell(r.bases.subjects) + " subjects, " + cell(r.bases.files) +
           " files</p>";
  }
  return out;
}

// One chart per kind of record purged, each to its own scale.
std::string PurgeCharts(const PageRuns& runs, const TimeAxis& axis) {
  struct Pick {
    const char* name;
    std::optional<int64_t> KindCounts::*kind;
    bool always;
  };
  // Subjects only where the runs count them apart from their messages.
  const Pick picks[] = {{"callers", &KindCounts::callers, true},
                        {"messages", &KindCounts::messages, true},
                        {"subjects", &KindCounts::subjects, false},
                        {"file records", &KindCounts::files, true}};
  std::string out;
  int colour = 0;
  for (const Pick& pick : picks) {
    Chart chart;
    // The colour is used up even when the chart is dropped below, so each kind keeps its own:
    // without a subjects chart, file records still get the fourth colour.
    ChartSeries s{pick.name, kPalette[colour++], {}};
    bool any = pick.always;
    for (const RunRecord* r : runs.placed) {
      if (!IsMaintenance(*r) || r->events.empty()) continue;
      const std::optional<int64_t> n = PurgedByKind(*r).*pick.kind;
      // A run without this count is drawn as 0, and any remembers whether a real count was seen. A
      // single subjects count of 0 is enough to keep that chart.
      any = any || n.has_value();
      chart.times.push_back(Local(r->start));
      s.values.push_back(static_cast<double>(n.value_or(0)));
    }
    if (!any || chart.times.empty()) continue;
    chart.series.push_back(std::move(s));
    out += "<h3>" + std::string(pick.name) + "</h3>" + Figure(std::move(chart), axis, StackedBars);
  }
  return out.empty() ? out : "<h2>Purged per night</h2>" + out;
}

std::string BaseCharts(const PageRuns& runs, const TimeAxis& axis) {
  struct Pick {
    const char* name;
    std::optional<int64_t> BaseCounts::*field;
  };
  const Pick picks[] = {{"callers", &BaseCounts::users},
                        {"public messages", &BaseCounts::messages},
                        {"subjects", &BaseCounts::subjects},
                        {"file records", &BaseCounts::files}};
  std::string out;
  int colour = 0;
  for (const Pick& pick : picks) {
    Chart chart;
    ChartSeries s{pick.name, kPalette[colour++], {}};
    for (const RunRecord* r : runs.placed) {
      // Unlike in PurgeCharts, a missing count gives no point, since a 0 would read as an empty
      // base. Runs of every kind are taken, not only maintenance runs.
      if (!(r->bases.*pick.field)) continue;
      chart.times.push_back(Local(r->start));
      s.values.push_back(static_cast<double>(*(r->bases.*pick.field)));
    }
    if (chart.times.empty()) continue;
    chart.series.push_back(std::move(s));
    out += "<h3>" + std::string(pick.name) + " (records)</h3>" +
           Figure(std::move(chart), axis, LineChart);
  }
  return out.empty() ? out : "<h2>Records per base per night</h2>" + out;
}

std::string BackupCharts(const PageRuns& runs, const TimeAxis& axis) {
  Chart size, time;
  size.unit = Unit::kBytes;
  time.unit = Unit::kSeconds;
  ChartSeries bytes{".qrz bytes", kPalette[0], {}}, seconds{"seconds", kPalette[3], {}};
  // Both charts get their times in the same step, so the one test for empty times below covers
  // both.
  for (const RunRecord* r : runs.placed) {
    if (r->backup_files.empty()) continue;
    size.times.push_back(Local(r->start));
    time.times.push_back(Local(r->start));
    bytes.values.push_back(static_cast<double>(r->BackupQrzBytes()));
    seconds.values.push_back(r->BackupSeconds());
  }
  if (size.times.empty()) return {};
  size.series.push_back(std::move(bytes));
  time.series.push_back(std::move(seconds));
  return "<h2>Backup per night</h2><h3>size of the .qrz files (bytes)</h3>" +
         Figure(std::move(size), axis, LineChart) + "<h3>duration (seconds)</h3>" +
         Figure(std::move(time), axis, LineChart);
}

std::string NotCompleted(const PageRuns& runs) {
  std::string rows;
  for (auto it = runs.shown.rbegin(); it != runs.shown.rend(); ++it) {
    const RunRecord& r = **it;
    const bool placed = Placed(runs, &r);
    // A completed run is listed too when it is not on the charts, with the reason for its absence
    // there.
    if (r.outcome == Outcome::kCompleted && placed) continue;
    std::string why = Esc(r.reason.value_or(""));
    if (!placed) why += (why.empty() ? "" : "; ") + std::string("its clock is out of order with the "
                                                                 "runs around it: not on the charts");
    // The date whole, the time beside it or under it.
    const std::string when = When(r.start);
    // The first ten characters are the date; When must return at least that many, as substr throws
    // on a start past the end.
    rows += "<tr><td><span class=\"d\">" + Esc(when.substr(0, 10)) + "</span>" +
            Esc(when.substr(10)) + "</td><td>" + Esc(KindName(r.kind)) +
            "</td><td>" + Esc(OutcomeName(r.outcome)) + "</td><td>" + why + "</td></tr>";
  }
  if (rows.empty()) return "<h2>Runs that did not complete</h2><p>none</p>";
  return "<h2>Runs that did not complete</h2><table><tr><th>when</th><th>run</th>"
         "<th>outcome</th><th>why</th></tr>" + rows + "</table>";
}

}  // namespace

// history must hold at least one record. nights is raised to at least 1, so the newest record is
// kept whatever its kind; the last shown run and the headline can then be read without a check.
std::string ReportPage(const History& history, int nights) {
  const PageRuns runs = SelectRuns(history, std::max(nights, 1));
  const TimeAxis axis = MakeTimeAxis(runs);
  // The title names the newest run, while the headline leads with the last night; they differ when
  // other runs came after it.
  const RunRecord& last = *runs.shown.back();
  std::string page =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head>"
      "<meta charset=\"utf-8\"/>"
      // Nothing from outside the file, ever: a browser refuses it and says so.
      "<meta http-equiv=\"Content-Security-Policy\" "
      "content=\"default-src 'none'; style-src 'unsafe-inline'\"/><meta name=\"viewport\" "
      "content=\"width=device-width, initial-scale=1\"/><title>Morvek: " +
      Esc(KindName(last.kind)) + " " + Esc(OutcomeName(last.outcome)) + "</title><style>" +
      kStyle + "</style></head><body>";
  page += HeadlineHtml(runs);
  page += PurgeCharts(runs, axis) + BaseCharts(runs, axis) + BackupCharts(runs, axis) +
          NotCompleted(runs);
  page += "<p class=\"note\">" + std::to_string(runs.shown.size()) + " runs shown";
  if (runs.shown.size() < history.records.size())
    page += platform::Format(" of the %zu in the history", history.records.size());
  // Damaged lines never became records, so the counts above do not include them.
  if (history.damaged > 0)
    page += platform::Format(", %d damaged line%s skipped", history.damaged,
                             history.damaged == 1 ? "" : "s");
  page += ".</p></body></html>\n";
  return page;
}

}  // namespace morvek::report
