// The report page: well-formed, self-contained, one point per night in every chart, and
// no two date labels overlapping at a month or a year of nights.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <string>
#include <vector>

#include "morvek/report/report_page.h"
#include "morvek/report/svg_chart.h"
#include "report_fixture.h"

namespace {

using namespace report_test;

std::string Attr(xmlNode* n, const char* name) {
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string out = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return out;
}
std::string Name(xmlNode* n) { return reinterpret_cast<const char*>(n->name); }
std::string Text(xmlNode* n) {
  xmlChar* v = xmlNodeGetContent(n);
  std::string out = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return out;
}

void Walk(xmlNode* n, const std::function<void(xmlNode*)>& each) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    each(n);
    Walk(n->children, each);
  }
}

// The page parsed as XML (it is written well-formed), freed with the object.
class Page {
 public:
  explicit Page(const std::string& html) {
    doc_ = xmlReadMemory(html.data(), static_cast<int>(html.size()), "page.html", nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  }
  ~Page() { xmlFreeDoc(doc_); }
  bool ok() const { return doc_ != nullptr; }
  std::vector<xmlNode*> Charts() const {
    std::vector<xmlNode*> out;
    Walk(xmlDocGetRootElement(doc_), [&](xmlNode* n) {
      if (Name(n) == "svg") out.push_back(n);
    });
    return out;
  }
  xmlNode* root() const { return xmlDocGetRootElement(doc_); }

 private:
  xmlDocPtr doc_ = nullptr;
};

int CountIn(xmlNode* chart, const std::string& element, const std::string& cls) {
  int count = 0;
  Walk(chart->children, [&](xmlNode* n) {
    if (Name(n) == element && Attr(n, "class") == cls) ++count;
  });
  return count;
}

// The charts of the page, each drawn twice: for a wide screen (the whole history) and a
// narrow one (the newest nights).
struct Figures {
  std::vector<xmlNode*> wide, narrow;
};

Figures FiguresOf(const Page& page) {
  Figures out;
  Walk(page.root(), [&](xmlNode* n) {
    if (Name(n) != "div" || (Attr(n, "class") != "wide" && Attr(n, "class") != "narrow")) return;
    for (xmlNode* c = n->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && Name(c) == "svg")
        (Attr(n, "class") == "wide" ? out.wide : out.narrow).push_back(c);
  });
  return out;
}

// The points of a chart: circles of a line chart, nights of a bar chart.
int Points(xmlNode* chart) { return CountIn(chart, "circle", "point") + CountIn(chart, "g", "night"); }

std::string XLabels(xmlNode* chart) {
  std::string out;
  Walk(chart->children, [&](xmlNode* n) {
    if (Name(n) == "text" && Attr(n, "class") == "xlabel") out += Attr(n, "x") + Text(n) + " ";
  });
  return out;
}

TEST(ReportPage, FourHundredNightsGiveOnePointPerNightInEveryChart) {
  const int nights = 400;
  const int down = 57;  // nights i with i % 7 == 3: no bases, no events
  const History history = Nights(nights);
  const std::string html = ReportPage(history);
  Page page(html);
  ASSERT_TRUE(page.ok());
  const Figures figures = FiguresOf(page);
  // callers, messages, subjects, file records purged; the four bases; backup size and
  // duration.
  ASSERT_EQ(figures.wide.size(), 10u);
  ASSERT_EQ(figures.narrow.size(), 10u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Points(figures.wide[i]), nights - down) << i;
  for (size_t i = 8; i < 10; ++i) EXPECT_EQ(Points(figures.wide[i]), nights) << i;
  // The nights the server was down are marked on every chart; a phone's charts show the
  // newest 30 nights, of which 4 were down.
  for (xmlNode* chart : figures.wide) EXPECT_EQ(CountIn(chart, "rect", "down"), down);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(Points(figures.narrow[i]), i < 8 ? 26 : 30) << i;
    EXPECT_EQ(CountIn(figures.narrow[i], "rect", "down"), 4);
    EXPECT_EQ(Attr(figures.narrow[i], "viewBox"), "0 0 360 220");
  }

  // Self-contained: nothing refers to anything outside the page.
  int external = 0;
  Walk(page.root(), [&](xmlNode* n) {
    for (const char* a : {"src", "href", "xlink:href"})
      if (!Attr(n, a).empty()) ++external;
    if (Name(n) == "script" || Name(n) == "link" || Name(n) == "img") ++external;
  });
  EXPECT_EQ(external, 0);
  EXPECT_EQ(html.find("url("), std::string::npos);
  EXPECT_EQ(html.find("@import"), std::string::npos);
}

TEST(ReportPage, TheVerdictOfTheNightComesFirstWithTheRunsSince) {
  History history = Nights(11);  // nights 3 and 10 found the server down
  history.damaged = 2;
  RunRecord backup = Night(10);  // Run Now > Backup the morning after
  backup.kind = Kind::kBackup;
  backup.outcome = Outcome::kCompleted;
  backup.reason.reset();
  backup.events.clear();
  backup.start.seconds += 7 * 3600;
  history.records.push_back(backup);
  const std::string html = ReportPage(history);
  Page page(html);
  ASSERT_TRUE(page.ok());
  const std::string body = html.substr(html.find("<body>"));
  // Dates never break at their hyphens.
  EXPECT_EQ(body.rfind("<body><h1>Morvek: the night of <span class=\"d\">2026-01-11</span></h1>"
                       "<p class=\"verdict unreachable\" id=\"verdict\"><b>Unreachable</b>: the "
                       "system event of <span class=\"d\">2026-01-11 03:00</span> did not run: "
                       "Unable to contact The Quarn.</p><p class=\"note\">Since then:</p><ul "
                       "class=\"since\"><li>Completed: Run Now &gt; Backup of <span "
                       "class=\"d\">2026-01-11 10:00</span> took 1 min 35 s; backup of 2 files, "
                       "each verified, none skipped.</li></ul>",
                       0),
            0u)
      << body.substr(0, 600);
  EXPECT_NE(html.find("<tr><td><span class=\"d\">2026-01-04</span> 03:00</td><td>system event</td>"
                      "<td>unreachable</td><td>Unable to contact The Quarn</td></tr>"),
            std::string::npos);
  EXPECT_NE(html.find("12 runs shown, 2 damaged lines skipped."), std::string::npos);
  // One time axis for all.
  const Figures figures = FiguresOf(page);
  for (xmlNode* chart : figures.wide) EXPECT_EQ(XLabels(chart), XLabels(figures.wide[0]));

  // Events by their dialog names; names from the files escaped, control bytes replaced.
  History night;
  night.records.push_back(Night(0));
  night.records[0].backup_files[0].name = "<b>&\x01\x1b[2J\x7f.qrd";
  const std::string one = ReportPage(night);
  ASSERT_TRUE(Page(one).ok());
  EXPECT_NE(one.find("&lt;b&gt;&amp;??[2J?.qrd"), std::string::npos);
  EXPECT_NE(one.find("<tr><td>Purge Inactive User(s)</td><td>yes</td><td class=\"n\">3 callers</td>"),
            std::string::npos);
  EXPECT_EQ(one.find("PurgNoCall"), std::string::npos);
  for (char c : one) EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\n') || c == 0x7f);
}

// Each kind purged has its chart and its scale: the callers' 3 to 7 are not flattened by
// the messages, nor the later nights by a first night of 18,000 messages, whose bar is cut
// and labelled.
TEST(ReportPage, EachKindHasItsScaleAndAFirstNightDoesNotFlattenTheRest) {
  History history = Nights(14);
  (*history.records[0].events[3].purged)[morvek::Item::kMessages] = 18000;
  Page page(ReportPage(history));
  ASSERT_TRUE(page.ok());
  const Figures figures = FiguresOf(page);
  auto top = [](xmlNode* chart) {
    std::string last;
    Walk(chart->children, [&](xmlNode* n) {
      if (Name(n) == "text" && Attr(n, "class") == "ylabel") last = Text(n);
    });
    return last;
  };
  auto over = [](xmlNode* chart) {
    std::string out;
    Walk(chart->children, [&](xmlNode* n) {
      if (Name(n) == "text" && Attr(n, "class") == "over") out += Text(n) + " ";
    });
    return out;
  };
  EXPECT_EQ(top(figures.wide[0]), "8");   // callers: 3 to 7
  EXPECT_EQ(top(figures.wide[1]), "80");  // messages: 40 to 56 but the first night's 18,000
  EXPECT_EQ(over(figures.wide[1]), "18k ");
  EXPECT_EQ(over(figures.wide[0]), "");
}

// A run on a clock set wrong (held by the clock brake at 2099, or back at 2020) has no
// place on the time axis, whatever its place in the history; it is listed as such.
TEST(ReportPage, ARunOnAWrongClockPlacesNoPoint) {
  const std::string plain = ReportPage(Nights(20));
  for (int64_t wrong : {int64_t{4070912400}, int64_t{1577880000}}) {
    History history = Nights(20);
    RunRecord held = Night(11);
    held.outcome = Outcome::kHeld;
    held.start.seconds = wrong;
    history.records.insert(history.records.begin() + 10, held);
    const std::string html = ReportPage(history);
    Page page(html), before(plain);
    ASSERT_TRUE(page.ok());
    const Figures figures = FiguresOf(page), expected = FiguresOf(before);
    ASSERT_EQ(figures.wide.size(), expected.wide.size());
    for (size_t i = 0; i < figures.wide.size(); ++i) {
      EXPECT_EQ(XLabels(figures.wide[i]), XLabels(expected.wide[i]));
      EXPECT_EQ(Points(figures.wide[i]), Points(expected.wide[i]));
    }
    EXPECT_NE(html.find("<td>held</td><td>its clock is out of order with the runs around it: "
                        "not on the charts</td>"),
              std::string::npos);
  }
}

// Whatever the history holds (ten thousand nights, dates from year 1 to 9999), the page
// shows the nights HistoryNights keeps and stays the size of an ordinary page.
TEST(ReportPage, ThePageStaysBoundedWhateverTheHistoryHolds) {
  const size_t ordinary = ReportPage(Nights(400)).size();
  History many = Nights(10000);
  History spread = Nights(400);
  const int64_t year_one = -62135596800, year_9999 = 253402214400;
  for (size_t i = 0; i < spread.records.size(); ++i) {
    spread.records[i].start.seconds =
        year_one + (year_9999 - year_one) / 400 * static_cast<int64_t>(i);
    spread.records[i].end.seconds = spread.records[i].start.seconds + 95;
  }
  for (const History* h : {&many, &spread}) {
    const std::string html = ReportPage(*h);
    EXPECT_LT(html.size(), ordinary * 11 / 10);
    Page page(html);
    ASSERT_TRUE(page.ok());
    for (xmlNode* chart : FiguresOf(page).wide) EXPECT_LE(CountIn(chart, "line", "tick"), 10);
  }
  EXPECT_NE(ReportPage(many).find("400 runs shown of the 10000 in the history"),
            std::string::npos);
  const std::string short_span = ReportPage(Nights(40), 7);
  EXPECT_NE(short_span.find("7 runs shown of the 40 in the history"), std::string::npos);
}

// The first and the last night's dates are labelled in every chart, wide and narrow,
// whatever the hour of the first night, the number of nights and the days between them.
TEST(ReportPage, DateLabelsNeverOverlapAndStayInTheChart) {
  struct Case {
    int nights;
    int64_t first_hour;  // local hour of the first night's start (the fixture's is 3)
    int days_apart;      // between nights
    int skip_every;      // every so many nights one more day is left out; 0: none
  };
  const Case cases[] = {
      {1, 3, 1, 0},    {2, 3, 1, 0},    {7, 3, 1, 0},   {30, 3, 1, 0},   {90, 3, 1, 0},
      {365, 3, 1, 0},  {400, 3, 1, 0},  {1, 23, 1, 0},  {2, 0, 1, 0},    {13, 23, 1, 0},
      {31, 12, 1, 0},  {45, 1, 1, 0},   {100, 22, 1, 0}, {366, 5, 1, 0}, {9, 3, 2, 0},
      {30, 21, 1, 4},  {60, 3, 3, 0},   {200, 23, 1, 3}, {3, 3, 40, 0},  {2, 3, 0, 0},
      {40, 3, 365, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nights << " nights from " << c.first_hour << ":00, "
                                      << c.days_apart << " days apart, skip every "
                                      << c.skip_every);
    History history;
    int64_t day = 0;
    for (int i = 0; i < c.nights; ++i) {
      RunRecord r = Night(i);
      r.start.seconds = kFirstNight + (c.first_hour - 3) * 3600 + day * 86400 + 60 * (i % 7);
      r.end.seconds = r.start.seconds + 95;
      history.records.push_back(r);
      day += c.days_apart + (c.skip_every > 0 && i % c.skip_every == c.skip_every - 1);
    }
    const auto date = [](const RunRecord& r) { return IsoDate(r.start.seconds + r.start.utc_offset); };
    const std::string last = date(history.records.back());
    Page page(ReportPage(history));
    ASSERT_TRUE(page.ok());
    const Figures figures = FiguresOf(page);
    for (const auto* set : {&figures.wide, &figures.narrow}) {
      const bool wide = set == &figures.wide;
      const size_t first_shown = wide || c.nights <= 30 ? 0 : c.nights - 30;
      const std::string first = date(history.records[first_shown]);
      for (xmlNode* chart : *set) {
        const double width = wide ? kChartWidth : kNarrowChartWidth;
        struct Label {
          double left, right;
          std::string text;
        };
        std::vector<Label> labels;
        Walk(chart->children, [&](xmlNode* n) {
          if (Name(n) != "text" || Attr(n, "class") != "xlabel") return;
          const double x = std::stod(Attr(n, "x"));
          const std::string text = Text(n);
          const double w = static_cast<double>(text.size()) * kCharWidthPx;
          labels.push_back({x - w / 2, x + w / 2, text});
        });
        ASSERT_GE(labels.size(), 1u);
        EXPECT_EQ(labels.front().text, first);
        EXPECT_EQ(labels.back().text, last);
        for (size_t i = 0; i < labels.size(); ++i) {
          EXPECT_GE(labels[i].left, 0);
          EXPECT_LE(labels[i].right, width);
          if (i > 0) {
            EXPECT_LT(labels[i - 1].right, labels[i].left);
            EXPECT_LT(labels[i - 1].text, labels[i].text);
          }
        }
      }
    }
  }
}

TEST(SvgChart, TickLabelsCarryTheirUnit) {
  const struct {
    double value;
    Unit unit;
    const char* text;
  } cases[] = {{0, Unit::kCount, "0"},          {2500, Unit::kCount, "2500"},
               {20000, Unit::kCount, "20k"},    {1.5e6, Unit::kBytes, "1.5 MB"},
               {250e3, Unit::kBytes, "250 kB"}, {30, Unit::kSeconds, "30 s"},
               {90, Unit::kSeconds, "1.5 min"}, {7200, Unit::kSeconds, "2 h"}};
  for (const auto& c : cases) EXPECT_EQ(TickLabel(c.value, c.unit), c.text);
}

}  // namespace
