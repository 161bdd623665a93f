// The page format: what the writer lays out, what each reading rule reads back, and
// that no image, however damaged, trips the reader.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "quarn-sim/le.h"
#include "quarn-sim/page_format.h"

namespace {

using namespace quarn;

std::string Body(size_t n, char fill) { return std::string(n, fill); }

std::vector<std::vector<size_t>> Sizes(const ScanResult& scan) {
  std::vector<std::vector<size_t>> out;
  for (const Page& p : scan.pages) {
    out.emplace_back();
    for (const std::string& r : p.records) out.back().push_back(r.size());
  }
  return out;
}

std::string Write(PageRule rule, const std::vector<size_t>& sizes) {
  PageWriter writer(rule, "test");
  char fill = 'a';
  for (size_t n : sizes) EXPECT_TRUE(writer.Add(Body(n, fill++)));
  return writer.Finish();
}

struct Layout {
  const char* name;
  PageRule rule;
  std::vector<size_t> sizes;
  std::vector<std::vector<size_t>> pages;
};

TEST(PageFormat, WriterLaysOutWhatTheReaderReads) {
  const Layout cases[] = {
      // 2 + 2000 + 2 + 2092 = 4096: a page filled exactly; the next record starts page 2.
      {"user page filled exactly", PageRule::kUser, {2000, 2092, 300}, {{2000, 2092}, {300}}},
      {"user record that would cross", PageRule::kUser, {4000, 200}, {{4000}, {200}}},
      // The last record's length word at 4062 is still read; 32 bytes fill the page.
      {"base record starting at 4062", PageRule::kBase, {4060, 32, 28}, {{4060, 32}, {28}}},
      // At 4064 the reader leaves the page, though 28 bytes would still fit.
      {"base record past 4062", PageRule::kBase, {4062, 28}, {{4062}, {28}}},
      {"base record that would cross", PageRule::kBase, {3000, 1200}, {{3000}, {1200}}},
      {"only page 0", PageRule::kBase, {}, {}},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image = Write(c.rule, c.sizes);
    EXPECT_EQ(image.size(), kPageSize * (1 + c.pages.size()));
    ScanResult scan = ScanBase(image, c.rule, 28);
    EXPECT_EQ(scan.fault, "");
    EXPECT_EQ(Sizes(scan), c.pages);
    char fill = 'a';
    for (const Page& p : scan.pages) {
      EXPECT_TRUE(p.sound);
      for (const std::string& r : p.records) EXPECT_EQ(r, Body(r.size(), fill++));
    }
  }
}

TEST(PageFormat, ReaderRules) {
  // User rule: a length word that with the bytes used exceeds 4096 ends the page, and a
  // length word of 0 at the start of a page ends the base even with pages behind it.
  std::string user(4 * kPageSize, '\0');
  Put16(user, kPageSize, 3000);
  Put16(user, kPageSize + 3002, 1100);  // 3002 + 1100 > 4096
  Put16(user, 2 * kPageSize, 200);
  Put16(user, 3 * kPageSize + 0, 0);
  Put16(user, 3 * kPageSize + 2, 200);
  EXPECT_EQ(Sizes(ScanBase(user, PageRule::kUser, 168)),
            (std::vector<std::vector<size_t>>{{3000}, {200}}));

  std::string empty_user(2 * kPageSize, '\0');
  EXPECT_TRUE(ScanBase(empty_user, PageRule::kUser, 168).pages.empty());

  // Base rule: nothing behind 0xF002 is read, the page after it is; a record whose
  // length word begins at 4064 is not read.
  std::string base(4 * kPageSize, '\0');
  Put16(base, kPageSize, 28);
  Put16(base, kPageSize + 30, kPageEndMark);
  Put16(base, kPageSize + 32, 28);
  Put16(base, 2 * kPageSize, 4062);
  Put16(base, 2 * kPageSize + 4064, 28);
  Put16(base, 3 * kPageSize, 0);  // an empty page does not end the base
  base += std::string(kPageSize, '\0');
  Put16(base, 4 * kPageSize, 40);
  ScanResult scan = ScanBase(base, PageRule::kBase, 28);
  EXPECT_EQ(Sizes(scan), (std::vector<std::vector<size_t>>{{28}, {4062}, {}, {40}}));
  EXPECT_EQ(scan.pages[0].end_word, kPageEndMark);
}

TEST(PageFormat, PackKeepsTheEndWordAndRefusesWhatDoesNotFit) {
  std::string page;
  ASSERT_TRUE(PackPage(PageRule::kBase, {Body(28, 'x')}, kPageEndMark, &page));
  EXPECT_EQ(Get16(page, 30), kPageEndMark);
  EXPECT_FALSE(PackPage(PageRule::kBase, {Body(4062, 'x'), Body(28, 'y')}, 0, &page));
  EXPECT_FALSE(PackPage(PageRule::kUser, {Body(4000, 'x'), Body(100, 'y')}, 0, &page));
  EXPECT_TRUE(PackPage(PageRule::kUser, {Body(4000, 'x'), Body(92, 'y')}, 0, &page));
  PageWriter writer(PageRule::kUser, "t");
  EXPECT_FALSE(writer.Add(Body(kPageSize - 1, 'x')));
  EXPECT_FALSE(writer.Add(""));
}

TEST(PageFormat, DamagedImages) {
  EXPECT_EQ(ScanBase(std::string(100, 'x'), PageRule::kUser, 168).fault,
            "the file is shorter than its header page");

  // A record running past the end of the file.
  std::string cut(kPageSize + 100, '\0');
  Put16(cut, kPageSize, 500);
  ScanResult scan = ScanBase(cut, PageRule::kBase, 28);
  EXPECT_EQ(scan.fault, "record at offset 4096 runs past the end of the file");
  EXPECT_TRUE(scan.pages.empty() || scan.pages[0].records.empty());

  // A first length word far larger than a page (the user rule takes it): the record
  // and every page it runs into are unsound.
  std::string big(4 * kPageSize, '\0');
  Put16(big, kPageSize, 9000);
  scan = ScanBase(big, PageRule::kUser, 168);
  ASSERT_FALSE(scan.pages.empty());
  for (const Page& p : scan.pages) EXPECT_FALSE(p.sound) << "page " << p.number;

  // A record shorter than the minimum is handed out, but its page may not be rewritten.
  std::string short_record(2 * kPageSize, '\0');
  Put16(short_record, kPageSize, 10);
  scan = ScanBase(short_record, PageRule::kBase, 28);
  ASSERT_EQ(scan.pages.size(), 1u);
  EXPECT_FALSE(scan.pages[0].sound);
}

// Random images: the reader never fails, and every page it calls sound packs back into a
// page that reads the same.
TEST(PageFormat, RandomImagesRepackToTheSameRecords) {
  std::mt19937 rng(7);
  int sound_pages = 0, damaged_pages = 0;
  for (int round = 0; round < 3000; ++round) {
    PageRule rule = round % 2 ? PageRule::kUser : PageRule::kBase;
    size_t pages = 1 + rng() % 4;
    std::string image(kPageSize * (1 + pages) - (round % 3 == 0 ? rng() % 3000 : 0), '\0');
    // Plausible length words with random gaps, so that both sound and damaged pages occur.
    for (size_t p = 1; p <= pages; ++p) {
      size_t at = p * kPageSize;
      while (at + 2 <= image.size() && at < (p + 1) * kPageSize) {
        uint16_t len = static_cast<uint16_t>(rng() % 9 == 0 ? rng() : 20 + rng() % 700);
        Put16(image, at, len);
        at += 2 + len;
      }
    }
    ScanResult scan = ScanBase(image, rule, 28);
    for (const Page& p : scan.pages) {
      if (!p.sound) {
        ++damaged_pages;
        continue;
      }
      ++sound_pages;
      std::string packed;
      ASSERT_TRUE(PackPage(rule, p.records, p.end_word, &packed)) << "round " << round;
      ScanResult again = ScanBase(HeaderPage("t") + packed, rule, 28);
      std::vector<std::string> got = again.pages.empty() ? std::vector<std::string>{}
                                                         : again.pages[0].records;
      ASSERT_EQ(got, p.records) << "round " << round << " page " << p.number;
    }
  }
  EXPECT_GT(sound_pages, 1000);
  EXPECT_GT(damaged_pages, 100);
}

}  // namespace
