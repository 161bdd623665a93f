/*
 * Turns a base image into pages of record bodies and builds such images from bodies. ScanBase
 * checks that a header page is there, then ScanUser or ScanOther follows the length words through
 * one Scanner, which checks bounds and remembers how far an overlong record reached, so that the
 * pages it covers start out unsound. In the other direction RecordFits is the one test of space,
 * used by PackPage for a single page and by PageWriter for a growing image. What it admits must
 * stay within what the two scans accept.
 */
#include "quarn-sim/page_format.h"

#include "quarn-sim/le.h"

namespace quarn {
namespace {

// The reader of either rule, keeping the whole body of each record it hands out.
class Scanner {
 public:
  Scanner(std::string_view image, size_t min_record) : image_(image), min_(min_record) {}

  bool Read16(size_t offset, uint16_t* value) const {
    if (offset + 2 > image_.size()) return false;
    *value = Get16(image_, offset);
    return true;
  }

  Page StartPage(uint32_t number) const {
    Page page;
    page.number = number;
    // A body from an earlier page may reach into this one. If it ended at offset 9098, page 2
    // (from 8192) starts unsound and page 3 (from 12288) starts sound again.
    page.sound = static_cast<size_t>(number) * kPageSize >= unsound_until_;
    return page;
  }

  // Takes the record whose body begins at `body` in the page starting at `page_start`.
  // False (with the fault set) when the file ends inside the body.
  bool TakeRecord(Page* page, size_t page_start, size_t body, uint16_t length,
                  std::string* fault) {
    if (body + length > image_.size()) {
      *fault = "record at offset " + std::to_string(body - 2) + " runs past the end of the file";
      page->sound = false;
      return false;
    }
    if (length < min_) page->sound = false;
    size_t end = body + length;
    if (end > page_start + kPageSize) {
      // Runs into the following page(s): none of them may be rewritten.
      page->sound = false;
      if (end > unsound_until_) unsound_until_ = end;
    }
    page->records.emplace_back(image_.substr(body, length));
    return true;
  }

  size_t size() const { return image_.size(); }

 private:
  std::string_view image_;
  size_t min_;
  // File offset just past the furthest body that left its page; it only grows.
  size_t unsound_until_ = 0;
};

void ScanUser(Scanner& s, ScanResult* result) {
  size_t page_start = kPageSize;
  size_t used = 0;
  uint16_t length = 0;
  if (!s.Read16(page_start, &length)) return;
  Page page = s.StartPage(1);
  while (length != 0) {
    if (!s.TakeRecord(&page, page_start, page_start + used + 2, length, &result->fault)) break;
    used += static_cast<size_t>(length) + 2;
    if (!s.Read16(page_start + used, &length)) break;
    // The sum leaves out the two bytes of the length word itself. At used 4000 a length of 95
    // gives 4095 and stays in this page, though its body ends at 4097; TakeRecord then marks this
    // page and the next unsound.
    if (length == 0 || length + used > kPageSize) {
      result->pages.push_back(std::move(page));
      page_start += kPageSize;
      used = 0;
      page = s.StartPage(static_cast<uint32_t>(page_start / kPageSize));
      if (!s.Read16(page_start, &length)) break;
    }
  }
  // A page without records is not stored, so the empty page that ends the base leaves no entry.
  if (!page.records.empty()) result->pages.push_back(std::move(page));
}

void ScanOther(Scanner& s, ScanResult* result) {
  for (uint32_t number = 1;; ++number) {
    size_t page_start = static_cast<size_t>(number) * kPageSize;
    uint16_t length = 0;
    if (!s.Read16(page_start, &length)) {
      // True only when a single byte of the page exists; a file that stops on a page border ends
      // normally.
      if (page_start < s.size()) result->fault = "the file ends inside page " + std::to_string(number);
      return;
    }
    // Offset of the next body, two past its length word. The limit below therefore admits a length
    // word at 4062 and stops at 4063.
    size_t position = 2;
    Page page = s.StartPage(number);
    for (;;) {
      if (length == kPageEndMark || length == 0 || position > kBaseLastRecordStart + 2) {
        page.end_word = length == kPageEndMark ? kPageEndMark : 0;
        break;
      }
      uint16_t record_length = length;
      if (!s.TakeRecord(&page, page_start, page_start + position, record_length, &result->fault)) {
        result->pages.push_back(std::move(page));
        return;
      }
      // The position counts the body and the next length word.
      position += static_cast<size_t>(record_length) + 2;
      // A last page filled to its final byte has its next length word at the end of the file, so a
      // failed read sets no fault.
      if (!s.Read16(page_start + position - 2, &length)) {
        result->pages.push_back(std::move(page));
        return;
      }
    }
    result->pages.push_back(std::move(page));
  }
}

}  // namespace

ScanResult ScanBase(std::string_view image, PageRule rule, size_t min_record) {
  ScanResult result;
  if (image.size() < kPageSize) {
    result.fault = "the file is shorter than its header page";
    return result;
  }
  Scanner scanner(image, min_record);
  if (rule == PageRule::kUser) {
    ScanUser(scanner, &result);
  } else {
    ScanOther(scanner, &result);
  }
  return result;
}

bool RecordFits(PageRule rule, size_t used, size_t length) {
  // A zero length is refused because a zero length word ends the page. Under the base rule a
  // record at 4062 can hold 32 bytes (4062 + 2 + 32 = 4096); at 4063 none may begin.
  if (length == 0 || used + 2 + length > kPageSize) return false;
  return rule == PageRule::kUser || used <= kBaseLastRecordStart;
}

bool PackPage(PageRule rule, const std::vector<std::string>& records, uint16_t end_word,
              std::string* out) {
  std::string page(kPageSize, '\0');
  size_t used = 0;
  for (const std::string& body : records) {
    if (!RecordFits(rule, used, body.size())) return false;
    Put16(page, used, static_cast<uint16_t>(body.size()));
    page.replace(used + 2, body.size(), body);
    used += body.size() + 2;
  }
  // The user rule ignores end_word and relies on the zero fill.
  if (rule == PageRule::kBase && used + 2 <= kPageSize) Put16(page, used, end_word);
  *out = std::move(page);
  return true;
}

std::string HeaderPage(std::string_view table) {
  std::string page(kPageSize, '\0');
  std::string head = "Quarn database: ";
  head += table;
  page.replace(0, head.size(), head);
  return page;
}

PageWriter::PageWriter(PageRule rule, std::string_view table)
    : rule_(rule), image_(HeaderPage(table)) {}

bool PageWriter::Add(std::string_view body) {
  // A body that passes fits a fresh page, as 4094 bytes and the length word make 4096, so no
  // second test follows the opening of a page.
  if (body.empty() || body.size() > kMaxRecordBody) return false;
  if (page_start_ != 0 && !RecordFits(rule_, used_, body.size())) ClosePage();
  // Offset 0 can mean "no open page" because the header page always occupies it.
  if (page_start_ == 0) {
    page_start_ = image_.size();
    image_.append(kPageSize, '\0');
    used_ = 0;
  }
  Put16(image_, page_start_ + used_, static_cast<uint16_t>(body.size()));
  image_.replace(page_start_ + used_ + 2, body.size(), body);
  used_ += body.size() + 2;
  ++records_;
  return true;
}

void PageWriter::ClosePage() {
  // The page is zero-filled, so a terminating length word of 0 is already in place.
  page_start_ = 0;
  used_ = 0;
}

// The reference is to the writer's own image: it lasts no longer than the writer, and a later Add
// changes it, beginning a new page.
const std::string& PageWriter::Finish() {
  ClosePage();
  return image_;
}

}  // namespace quarn
