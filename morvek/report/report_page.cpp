#include "morvek/report/report_page.h"

#include <algorithm>
#include <map>

#include "morvek/report/report_text.h"
#include "morvek/report/svg_chart.h"
#include "platform/format.h"

namespace morvek::report {

namespace {

constexpr const char* kStyle =
    "body{font-family:DejaVu Sans,Verdana,sans-serif;margin:0 auto;max-width:760px;"
    "padding:12px;color:#1f2328;background:#fff}"
    "h1{font-size:1.4em;margin:.2em 0}h2{font-size:1.15em;margin:1.2em 0 .3em}"
    "h3{font-size:1em;margin:1em 0 .2em}"
    ".outcome{display:inline-block;padding:.3em .7em;border-radius:4px;color:#fff;"
    "font-weight:bold}"
    ".completed{background:#1a7f37}.failed{background:#cf222e}.unreachable{background:#bc4c00}"
    ".held{background:#9a6700}.halted{background:#57606a}"
    "table{border-collapse:collapse;width:100%;font-size:.9em}"
    "th,td{text-align:left;padding:.2em .5em;border-bottom:1px solid #d0d7de}"
    "td.n,th.n{text-align:right}"
    // On a phone a chart keeps a readable size and scrolls sideways.
    ".figure{overflow-x:auto}.chart{display:block;min-width:640px;height:auto}"
    ".chart text{font-size:11px;fill:#57606a}"
    ".chart .grid{stroke:#eaeef2}.chart .axis,.chart .tick{stroke:#8c959f}"
    ".chart .series{stroke-width:1.5}"
    ".legend span{display:inline-block;margin-right:1em;font-size:.85em}"
    ".legend i{display:inline-block;width:.8em;height:.8em;margin-right:.3em;"
    "vertical-align:middle}"
    ".note{color:#57606a;font-size:.85em}";

constexpr const char* kPalette[] = {"#0969da", "#bf3989", "#1a7f37", "#bc4c00", "#8250df",
                                    "#9a6700", "#cf222e", "#1b7c83", "#57606a", "#6639ba",
                                    "#0550ae", "#953800"};

std::string Esc(std::string_view text) { return XmlEscape(text); }

int64_t Local(const Moment& m) { return m.seconds + m.utc_offset; }

bool IsMaintenance(const RunRecord& r) {
  return r.kind == Kind::SystemEvent || r.kind == Kind::RunOnce || r.kind == Kind::Run;
}

std::string Figure(const std::string& svg) { return "<div class=\"figure\">" + svg + "</div>"; }

std::string Legend(const std::vector<ChartSeries>& series) {
  std::string out = "<p class=\"legend\">";
  for (const ChartSeries& s : series)
    out += "<span><i style=\"background:" + s.colour + "\"></i>" + Esc(s.name) + "</span>";
  return out + "</p>";
}

std::string Summary(const RunRecord& r) {
  std::string out;
  out += "<h1>Morvek: " + Esc(KindName(r.kind)) + " of " + IsoDate(Local(r.start)) + "</h1>";
  out += "<p><span class=\"outcome " + std::string(OutcomeName(r.outcome)) + "\">" +
         Esc(OutcomeName(r.outcome)) + "</span> exit status " + std::to_string(r.exit_status);
  if (r.reason) out += ": " + Esc(*r.reason);
  out += "</p><p>started " + Esc(IsoTime(r.start)) + ", ended " + Esc(IsoTime(r.end)) + " (" +
         Esc(HumanSeconds(r.seconds)) + ")</p>";
  if (!r.events.empty()) {
    out += "<h2>Events</h2><table><tr><th>event</th><th>ran</th><th class=\"n\">purged</th>"
           "<th class=\"n\">time</th></tr>";
    for (const EventRecord& e : r.events)
      out += "<tr><td>" + Esc(e.key) + "</td><td>" +
             (e.held ? "held: " + Esc(*e.held) : e.ran ? "yes" : "off") +
             "</td><td class=\"n\">" +
             (e.purged ? Esc(PurgedText(e)) : std::string("-")) + "</td><td class=\"n\">" +
             (e.ran ? Esc(HumanSeconds(e.seconds)) : std::string()) + "</td></tr>";
    out += "</table>";
  }
  if (r.has_backup) {
    out += "<h2>Backup</h2><table><tr><th>file</th><th class=\"n\">size</th>"
           "<th class=\"n\">.qrz</th><th class=\"n\">time</th></tr>";
    for (const BackupFile& f : r.backup_files)
      out += "<tr><td>" + Esc(f.name) + "</td><td class=\"n\">" + Esc(HumanBytes(f.source_bytes)) +
             "</td><td class=\"n\">" + Esc(HumanBytes(f.qrz_bytes)) + "</td><td class=\"n\">" +
             Esc(HumanSeconds(f.seconds)) + "</td></tr>";
    for (const SkippedFile& s : r.skipped)
      out += "<tr><td>" + Esc(s.name) + "</td><td colspan=\"3\">skipped: " + Esc(s.reason) +
             "</td></tr>";
    out += "</table>";
  }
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

// Every chart of the page spans the whole history.
void SpanHistory(const std::vector<const RunRecord*>& runs, Chart* chart) {
  chart->from = Local(runs.front()->start);
  chart->to = Local(runs.back()->start);
  for (const RunRecord* r : runs) {
    chart->from = std::min(chart->from, Local(r->start));
    chart->to = std::max(chart->to, Local(r->start));
  }
}

std::string BaseCharts(const std::vector<const RunRecord*>& runs) {
  struct Pick {
    const char* name;
    std::optional<int64_t> BaseCounts::*field;
  };
  const Pick picks[] = {{"callers", &BaseCounts::users},
                        {"public messages", &BaseCounts::messages},
                        {"file records", &BaseCounts::files}};
  std::string out = "<h2>Records per base per night</h2>";
  int colour = 0;
  for (const Pick& pick : picks) {
    Chart chart;
    ChartSeries s{pick.name, kPalette[colour++], {}};
    for (const RunRecord* r : runs) {
      if (!(r->bases.*pick.field)) continue;
      chart.times.push_back(Local(r->start));
      s.values.push_back(static_cast<double>(*(r->bases.*pick.field)));
    }
    if (chart.times.empty()) continue;
    SpanHistory(runs, &chart);
    chart.series.push_back(std::move(s));
    out += "<h3>" + std::string(pick.name) + " (records)</h3>" + Figure(LineChart(chart));
  }
  return out;
}

std::string PurgeChart(const std::vector<const RunRecord*>& runs) {
  std::vector<std::string> keys;  // in the order the runs met them
  for (const RunRecord* r : runs)
    for (const EventRecord& e : r->events)
      if (e.purged && std::find(keys.begin(), keys.end(), e.key) == keys.end())
        keys.push_back(e.key);
  Chart chart;
  for (size_t k = 0; k < keys.size(); ++k)
    chart.series.push_back({keys[k], kPalette[k % std::size(kPalette)], {}});
  for (const RunRecord* r : runs) {
    if (!IsMaintenance(*r) || r->events.empty()) continue;
    chart.times.push_back(Local(r->start));
    for (size_t k = 0; k < keys.size(); ++k) {
      double v = 0;
      for (const EventRecord& e : r->events)
        if (e.key == keys[k]) v += static_cast<double>(e.PurgedItems());
      chart.series[k].values.push_back(v);
    }
  }
  if (chart.times.empty()) return {};
  SpanHistory(runs, &chart);
  return "<h2>Items purged per night (items, by event)</h2>" + Figure(StackedBars(chart)) +
         Legend(chart.series);
}

std::string BackupCharts(const std::vector<const RunRecord*>& runs) {
  Chart size, time;
  size.unit = Unit::Bytes;
  time.unit = Unit::Seconds;
  ChartSeries bytes{".qrz bytes", kPalette[0], {}}, seconds{"seconds", kPalette[3], {}};
  for (const RunRecord* r : runs) {
    if (r->backup_files.empty()) continue;
    size.times.push_back(Local(r->start));
    time.times.push_back(Local(r->start));
    bytes.values.push_back(static_cast<double>(r->BackupQrzBytes()));
    seconds.values.push_back(r->BackupSeconds());
  }
  if (size.times.empty()) return {};
  SpanHistory(runs, &size);
  SpanHistory(runs, &time);
  size.series.push_back(std::move(bytes));
  time.series.push_back(std::move(seconds));
  return "<h2>Backup per night</h2><h3>size of the .qrz files (bytes)</h3>" +
         Figure(LineChart(size)) + "<h3>duration (seconds)</h3>" + Figure(LineChart(time));
}

std::string NotCompleted(const std::vector<const RunRecord*>& runs) {
  std::string rows;
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    const RunRecord& r = **it;
    if (r.outcome == Outcome::Completed) continue;
    rows += "<tr><td>" + IsoDate(Local(r.start)) + "</td><td>" + Esc(KindName(r.kind)) +
            "</td><td>" + Esc(OutcomeName(r.outcome)) + "</td><td>" +
            Esc(r.reason.value_or("")) + "</td></tr>";
  }
  if (rows.empty()) return "<h2>Runs that did not complete</h2><p>none</p>";
  return "<h2>Runs that did not complete</h2><table><tr><th>date</th><th>run</th>"
         "<th>outcome</th><th>why</th></tr>" + rows + "</table>";
}

}  // namespace

std::string ReportPage(const History& history) {
  const RunRecord& last = history.records.back();
  std::vector<const RunRecord*> runs;
  for (const RunRecord& r : history.records) runs.push_back(&r);
  std::string page =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head>"
      "<meta charset=\"utf-8\"/>"
      // Nothing from outside the file, ever: a browser refuses it and says so.
      "<meta http-equiv=\"Content-Security-Policy\" "
      "content=\"default-src 'none'; style-src 'unsafe-inline'\"/><meta name=\"viewport\" "
      "content=\"width=device-width, initial-scale=1\"/><title>Morvek: " +
      Esc(KindName(last.kind)) + " " + Esc(OutcomeName(last.outcome)) + "</title><style>" +
      kStyle + "</style></head><body>";
  page += Summary(last);
  page += BaseCharts(runs) + PurgeChart(runs) + BackupCharts(runs) + NotCompleted(runs);
  page += "<p class=\"note\">" + std::to_string(history.records.size()) +
          " runs in the history";
  if (history.damaged > 0)
    page += platform::Format(", %d damaged line%s skipped", history.damaged, history.damaged == 1 ? "" : "s");
  page += ".</p></body></html>\n";
  return page;
}

}  // namespace morvek::report
