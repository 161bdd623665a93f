// The report page in a real browser: Debian's Chromium, headless, renders a month of
// nights to a screenshot with nothing on its console. The page forbids itself anything
// from outside the file (its Content-Security-Policy), and the browser reports every
// refused load on the console, so a quiet console also means no outside request. The
// browser's own name lookups are sent nowhere. Skipped where Chromium is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "morvek/report/report_page.h"
#include "report_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Browser() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return name;
  }
  return {};
}

using morvek_test::ReadFile;

TEST(PageInBrowser, RendersWithAQuietConsole) {
  const std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed";
  const morvek_test::TempDir temp("morvek-page");
  ASSERT_FALSE(temp.path().empty());
  const fs::path dir = temp.path();
  std::ofstream(dir / "morvek-report.html") << morvek::report::ReportPage(report_test::Nights(30));

  const std::string command =
      "cd '" + dir.string() + "' && HOME='" + dir.string() + "' timeout 120 " + browser +
      " --headless --no-sandbox --disable-gpu --no-first-run --disable-extensions"
      " --disable-background-networking --host-resolver-rules='MAP * ~NOTFOUND'"
      " --user-data-dir=profile --enable-logging=stderr --log-level=0"
      " --window-size=420,2400 --screenshot=shot.png file://" +
      (dir / "morvek-report.html").string() + " >out.txt 2>err.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "err.txt");
  EXPECT_GT(fs::exists(dir / "shot.png") ? fs::file_size(dir / "shot.png") : 0u, 10000u);
  EXPECT_EQ(ReadFile(dir / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  const std::string log = ReadFile(dir / "err.txt");
  EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;
}

}  // namespace
