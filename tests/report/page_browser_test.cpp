// The report page in a real browser: Debian's Chromium, headless, shows the page in a
// frame 390 pixels wide (a phone) and 1280 wide (a desktop), and a script beside the
// frame reports what a reader sees: how wide the page is against its frame, each
// visible chart's edges and points, the first text of the page. Nothing may reach the
// console: the page forbids itself anything from outside the file (its
// Content-Security-Policy) and the browser reports every refused load there, so a quiet
// console also means no outside request. The browser's own name lookups are sent nowhere.
// Skipped where Chromium is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "morvek/report/report_page.h"
#include "morvek/report/report_text.h"
#include "report_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using morvek_test::ReadFile;

std::string Browser() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return name;
  }
  return {};
}

// The page as the srcdoc of a frame `width` wide, and the script that measures it once
// everything has loaded; its findings, as JSON, in <pre id="result">.
std::string Harness(const std::string& page, int width) {
  std::string srcdoc;
  for (char c : page) {
    if (c == '&') srcdoc += "&amp;";
    else if (c == '"') srcdoc += "&quot;";
    else srcdoc += c;
  }
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"/></head><body style=\"margin:0\">"
         "<iframe id=\"f\" style=\"border:0;width:" + std::to_string(width) +
         "px;height:4000px\" srcdoc=\"" + srcdoc + "\"></iframe><script>"
         "window.addEventListener('load', () => {"
         "  const w = document.getElementById('f').contentWindow, d = w.document;"
         "  const charts = [];"
         "  for (const svg of d.querySelectorAll('svg')) {"
         "    const r = svg.getBoundingClientRect();"
         "    if (r.width === 0) continue;"
         "    charts.push({left: r.left, right: r.right, width: r.width,"
         "      points: svg.querySelectorAll('circle.point, g.night').length});"
         "  }"
         "  const first = d.body.querySelector('p');"
         "  const out = {inner: w.innerWidth, scroll: d.documentElement.scrollWidth,"
         "    charts: charts, first_id: first.id, first_text: first.textContent,"
         "    first_top: first.getBoundingClientRect().top};"
         "  const pre = document.createElement('pre');"
         "  pre.id = 'result';"
         "  pre.textContent = JSON.stringify(out);"
         "  document.body.appendChild(pre);"
         "});</script></body></html>";
}

// The browser's command line in `dir`, a profile of its own, standard error to err.txt.
std::string Command(const std::string& browser, const fs::path& dir, const std::string& profile,
                    const std::string& args) {
  return "cd '" + dir.string() + "' && HOME='" + dir.string() + "' timeout 120 " + browser +
         " --headless" + (geteuid() == 0 ? " --no-sandbox" : "") +
         " --disable-gpu --disable-quic --no-first-run --disable-extensions"
         " --disable-background-networking --disable-component-update --disable-sync"
         " --host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir=" + profile +
         " --enable-logging=stderr --log-level=0 " + args + " 2>err.txt";
}

TEST(PageInBrowser, APhoneAndADesktopSeeTheVerdictAndEveryChartWhole) {
  const std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed";
  const morvek_test::TempDir temp("morvek-page");
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir = temp.path();
  const int nights = 60;  // 9 of them with the server down
  morvek::report::History history = report_test::Nights(nights);
  // A long name with no blank in it, and control bytes, in the last night's backup.
  history.records.back().backup_files[0].name = std::string(240, 'N') + "\x1b[2J\x01.qrd";
  const std::string page = morvek::report::ReportPage(history);
  const std::string verdict = morvek::report::Verdict(history.records.back());

  for (const int width : {390, 1280}) {
    SCOPED_TRACE(width);
    const fs::path html = dir / ("page-" + std::to_string(width) + ".html");
    std::ofstream(html) << Harness(page, width);
    const std::string command =
        Command(browser, dir, "profile-" + std::to_string(width),
                "--window-size=" + std::to_string(width + 40) + ",1000 --dump-dom file://" +
                    html.string() + " >dom.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "err.txt");
    const std::string log = ReadFile(dir / "err.txt");
    EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;
    const std::string dom = ReadFile(dir / "dom.txt");
    const size_t from = dom.find("<pre id=\"result\">");
    ASSERT_NE(from, std::string::npos) << dom.substr(0, 2000);
    const size_t begin = from + 17, end = dom.find("</pre>", begin);
    std::string text = dom.substr(begin, end - begin);
    for (const auto& [entity, c] : {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"},
                                    {"&amp;", "&"}})
      for (size_t at; (at = text.find(entity)) != std::string::npos;)
        text.replace(at, std::string(entity).size(), c);
    const nlohmann::json seen = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(seen.is_discarded()) << text;

    // Nothing wider than the screen, no chart past its edge.
    EXPECT_EQ(seen["inner"], width);
    EXPECT_LE(seen["scroll"].get<int>(), width);
    // Ten charts: per kind purged (4), per base (4), the backup's size and time; at the
    // phone's width the newest 30 nights (5 down), at the desktop's the whole history.
    ASSERT_EQ(seen["charts"].size(), 10u) << text;
    const int shown = width < 600 ? 30 : nights, down = width < 600 ? 5 : 9;
    for (size_t i = 0; i < 10; ++i) {
      const nlohmann::json& chart = seen["charts"][i];
      EXPECT_GE(chart["left"].get<double>(), 0) << i;
      EXPECT_LE(chart["right"].get<double>(), width) << i;
      EXPECT_GT(chart["width"].get<double>(), std::min(width, 760) * 0.8) << i;  // the page's own
      EXPECT_EQ(chart["points"], i < 8 ? shown - down : shown) << i;
    }
    // The verdict is the first thing under the heading.
    EXPECT_EQ(seen["first_id"], "verdict");
    EXPECT_EQ(seen["first_text"], verdict);
    EXPECT_LT(seen["first_top"].get<double>(), 120);
  }

  // The page itself, opened as a file: a screenshot and a quiet console.
  std::ofstream(dir / "morvek-report.html") << page;
  const std::string shot = Command(browser, dir, "profile-shot",
                                   "--window-size=1280,2400 --screenshot=shot.png file://" +
                                       (dir / "morvek-report.html").string() + " >out.txt");
  EXPECT_EQ(std::system(shot.c_str()), 0) << ReadFile(dir / "err.txt");
  EXPECT_EQ(ReadFile(dir / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  const std::string log = ReadFile(dir / "err.txt");
  EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;
}

}  // namespace
