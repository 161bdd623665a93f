#pragma once
// The page format of the server's bases: 4096-byte pages, page 0 without records, each
// data page holding records packed from its start, each record a 16-bit length word and
// that many body bytes. Two reading rules exist and the writer keeps to both:
//  - user rule (user.qrd): a page is over at a length word of 0 or at one that, added to
//    the bytes used in the page, exceeds 4096; a length word of 0 at the start of a page
//    ends the base.
//  - base rule (every other base): a page is over at a length word of 0 or 0xF002 or
//    when the next length word would lie past position 4062 of the page; only the end of
//    the file ends the base, so empty pages may stand anywhere.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

constexpr size_t kPageSize = 4096;
constexpr uint16_t kPageEndMark = 0xF002;
// Base rule: the latest offset in a page at which a record's length word may begin.
constexpr size_t kBaseLastRecordStart = 4062;

enum class PageRule { kUser, kBase };

// One data page as the reader of its rule sees it.
struct Page {
  uint32_t number = 0;               // page number (file offset / 4096)
  std::vector<std::string> records;  // record bodies, in page order
  // True when every record lies whole inside the page where the writer would put it and
  // is at least the minimum record size: only such a page may be rewritten.
  bool sound = true;
  uint16_t end_word = 0;  // base rule: the length word that ended the page (0 or 0xF002)
};

struct ScanResult {
  std::vector<Page> pages;  // the pages the reader visited, from page 1, in order
  std::string fault;        // empty, or what ended the reading early
};

// Reads a whole base image with the reader of `rule`. Never fails: a damaged image ends
// the reading where the reader would end, with `fault` saying why. Records shorter than
// min_record are kept (the reader hands them out) but make their page unsound.
ScanResult ScanBase(std::string_view image, PageRule rule, size_t min_record);

// True when a record body of `length` bytes can begin at offset `used` of a page.
bool RecordFits(PageRule rule, size_t used, size_t length);
// The largest record body a page can hold.
constexpr size_t kMaxRecordBody = kPageSize - 2;

// Builds a 4096-byte page image from record bodies; false (out untouched) when they do
// not all fit. After the last record comes end_word when there is room for it; the rest
// of the page is zero.
bool PackPage(PageRule rule, const std::vector<std::string>& records, uint16_t end_word,
              std::string* out);

// Page 0 of a new base: a short header naming the table; no records.
std::string HeaderPage(std::string_view table);

// Writes a base from a stream of records, filling each page before starting the next.
class PageWriter {
 public:
  PageWriter(PageRule rule, std::string_view table);
  // False when the body is larger than any page can hold.
  bool Add(std::string_view body);
  // The whole image: header page and every data page begun.
  const std::string& Finish();
  size_t record_count() const { return records_; }

 private:
  void ClosePage();

  PageRule rule_;
  std::string image_;
  size_t page_start_ = 0;  // offset of the open data page, 0 when none is open
  size_t used_ = 0;
  size_t records_ = 0;
};

}  // namespace quarn
