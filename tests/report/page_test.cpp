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

TEST(ReportPage, FourHundredNightsGiveOnePointPerNightInEveryChart) {
  const int nights = 400;
  const int down = 57;  // nights i with i % 7 == 3: no bases, no events
  const History history = Nights(nights);
  const std::string html = ReportPage(history);
  Page page(html);
  ASSERT_TRUE(page.ok());
  const std::vector<xmlNode*> charts = page.Charts();
  // callers, messages, file records; purged; backup size and duration.
  ASSERT_EQ(charts.size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CountIn(charts[i], "circle", "point"), nights - down);
  EXPECT_EQ(CountIn(charts[3], "g", "night"), nights - down);
  EXPECT_EQ(CountIn(charts[4], "circle", "point"), nights);
  EXPECT_EQ(CountIn(charts[5], "circle", "point"), nights);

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

TEST(ReportPage, TheSummaryAndTheNightsThatDidNotComplete) {
  History history = Nights(11);  // nights 3 and 10 found the server down
  history.damaged = 2;
  const std::string html = ReportPage(history);
  Page page(html);
  ASSERT_TRUE(page.ok());
  const std::vector<xmlNode*> charts = page.Charts();
  // One time axis for all, though the last night, without counts, has no point in some.
  auto labels = [](xmlNode* chart) {
    std::string out;
    Walk(chart->children, [&](xmlNode* n) {
      if (Name(n) == "text" && Attr(n, "class") == "xlabel") out += Attr(n, "x") + Text(n) + " ";
    });
    return out;
  };
  for (xmlNode* chart : charts) EXPECT_EQ(labels(chart), labels(charts[0]));
  EXPECT_NE(html.find("<span class=\"outcome unreachable\">unreachable</span> exit status 2: "
                      "Unable to contact The Quarn"),
            std::string::npos);
  EXPECT_NE(html.find("<tr><td>2026-01-04</td><td>system event</td><td>unreachable</td>"
                      "<td>Unable to contact The Quarn</td></tr>"),
            std::string::npos);
  EXPECT_NE(html.find("11 runs in the history, 2 damaged lines skipped."), std::string::npos);

  // Names from the files are escaped; a lone run of another kind makes a page too.
  RunRecord odd = Night(0);
  odd.kind = Kind::Backup;
  odd.events.clear();
  odd.backup_files[0].name = "<b>&.qrd";
  History one;
  one.records.push_back(odd);
  const std::string single = ReportPage(one);
  ASSERT_TRUE(Page(single).ok());
  EXPECT_NE(single.find("&lt;b&gt;&amp;.qrd"), std::string::npos);
}

// The first and the last night's dates are labelled in every chart, whatever the hour of
// the first night, the number of nights and the days between them.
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
    const std::string first = date(history.records.front()), last = date(history.records.back());
    Page page(ReportPage(history));
    ASSERT_TRUE(page.ok());
    for (xmlNode* chart : page.Charts()) {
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
        EXPECT_LE(labels[i].right, kChartWidth);
        if (i > 0) {
          EXPECT_LT(labels[i - 1].right, labels[i].left);
          EXPECT_LT(labels[i - 1].text, labels[i].text);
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
  } cases[] = {{0, Unit::Count, "0"},          {2500, Unit::Count, "2500"},
               {20000, Unit::Count, "20k"},    {1.5e6, Unit::Bytes, "1.5 MB"},
               {250e3, Unit::Bytes, "250 kB"}, {30, Unit::Seconds, "30 s"},
               {90, Unit::Seconds, "1.5 min"}, {7200, Unit::Seconds, "2 h"}};
  for (const auto& c : cases) EXPECT_EQ(TickLabel(c.value, c.unit), c.text);
}

}  // namespace
