/*
 * Checks DOS-style file search: listing by pattern and attributes, and the two lookups of a single
 * name. The fixture fills c:\data with entries that differ in case, kind and attributes, and
 * records in xattr_ok_ whether the file system kept the system attribute. Tests that involve
 * system.qrd adjust their expectations by that flag. A search begins with First, and Next
 * continues it on the same finder until it returns false.
 */
#include "platform/find_file.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using platform::FileFinder;
using platform::FindData;

// Keeps the names in the order the finder reports them, so comparing with a sorted list also
// checks that entries come in byte order.
std::vector<std::string> Find(std::string_view pattern, uint8_t attributes) {
  std::vector<std::string> names;
  FileFinder finder;
  FindData data;
  for (bool ok = finder.First(pattern, attributes, &data); ok; ok = finder.Next(&data)) {
    names.push_back(data.name);
  }
  return names;
}

// The pattern must cover the whole name, so *.qrd refuses user.qrd.bak, and each ? needs one
// character. *.* also takes README, which has no dot, as DOS does.
TEST(WildcardMatch, DosPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool want;
  } cases[] = {
      {"*.qrd", "user.qrd", true},   {"*.QRD", "User.Qrd", true},  {"*.qrd", "user.qr2", false},
      {"*.qr?", "user.qr2", true},   {"*.qr?", "user.qr", false},  {"*.*", "README", true},
      {"*", "a.b.c", true},          {"u*r.q*", "user.qrd", true}, {"user.qrd", "USER.QRD", true},
      {"?", "", false},              {"*.qrd", "user.qrd.bak", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.want) << c.pattern << " " << c.name;
  }
}

class FindFiles : public ::testing::Test {
 protected:
  // The entry sub.qrd/inner.qrd makes sub.qrd a directory whose own name fits *.qrd, so only its
  // kind can keep it out of a listing. Each file holds five bytes, the size
  // ReportsAttributesAndSize expects.
  void SetUp() override {
    for (const char* name : {"user.qrd", "MESSAGE.QRD", "file.Qrd", "user.qrx", ".hidden.qrd",
                             "system.qrd", "sub.qrd/inner.qrd", "readonly.qrd"}) {
      windir_.Write(std::string("drive_c/data/") + name, "12345");
    }
    chmod((windir_ / "drive_c/data/readonly.qrd").c_str(), 0444);
    // system.qrd carries the DOS system attribute where the file system keeps it.
    std::string path = windir_ / "drive_c/data/system.qrd";
    // The length 4 covers the text without its terminating null. Where the call fails, system.qrd
    // is just an ordinary file, and the tests expect it among the normal ones.
    xattr_ok_ = setxattr(path.c_str(), "user.DOSATTRIB", "0x24", 4, 0) == 0;
  }
  morvek_test::TempWindir windir_;
  bool xattr_ok_ = false;
};

TEST_F(FindFiles, NormalFilesOnly) {
  // readonly.qrd belongs here because being read-only does not keep a file out of a normal search,
  // unlike being hidden, system or a directory.
  std::vector<std::string> want = {"MESSAGE.QRD", "file.Qrd", "readonly.qrd", "user.qrd"};
  if (!xattr_ok_) want.push_back("system.qrd");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Find("C:\\Data\\*.qrd", platform::kAttrNormal), want);
}

TEST_F(FindFiles, AttributesAddEntries) {
  std::vector<std::string> all = Find(
      "c:\\data\\*.QRD", platform::kAttrHidden | platform::kAttrSystem | platform::kAttrDirectory);
  EXPECT_EQ(all, (std::vector<std::string>{".hidden.qrd", "MESSAGE.QRD", "file.Qrd",
                                           "readonly.qrd", "sub.qrd", "system.qrd", "user.qrd"}));
  // Asking for directories alone adds them, and still leaves hidden and system out.
  std::vector<std::string> want = {"MESSAGE.QRD", "file.Qrd", "readonly.qrd", "sub.qrd",
                                   "user.qrd"};
  // Index 4 lies between sub.qrd and user.qrd, which keeps the list in byte order without another
  // sort.
  if (!xattr_ok_) want.insert(want.begin() + 4, "system.qrd");
  EXPECT_EQ(Find("c:\\data\\*.qrd", platform::kAttrDirectory), want);
}

TEST_F(FindFiles, ReportsAttributesAndSize) {
  FileFinder finder;
  FindData data;
  // A host path with a DOS tail works here as well, and the name comes back as it is on disk, not
  // as asked.
  ASSERT_TRUE(finder.First(windir_ / "drive_c/DATA\\READONLY.QRD", 0, &data));
  EXPECT_EQ(data.name, "readonly.qrd");
  EXPECT_EQ(data.size, 5);
  // The read-only bit is reported although the search asked for no attributes; the argument only
  // widens what is listed.
  EXPECT_NE(data.attrib & platform::kAttrReadOnly, 0);
  EXPECT_GT(data.write_time, 0);
  EXPECT_FALSE(finder.Next(&data));
  if (xattr_ok_) {
    ASSERT_TRUE(finder.First("c:\\data\\system.qrd", platform::kAttrSystem, &data));
    // The mask leaves out other bits the entry may carry and shows that system does not imply
    // hidden.
    EXPECT_EQ(data.attrib & (platform::kAttrSystem | platform::kAttrHidden),
              platform::kAttrSystem);
  }
  // In order: a missing directory, an unmapped drive, a DOS path without a drive, and a pattern
  // that nothing fits. Each makes First itself return false.
  EXPECT_FALSE(finder.First("c:\\nodir\\*.qrd", 0, &data));
  EXPECT_FALSE(finder.First("q:\\*.*", 0, &data));
  EXPECT_FALSE(finder.First("none\\*.qrd", 0, &data));
  EXPECT_FALSE(finder.First("c:\\data\\*.zip", 0, &data));
}

// The exact-name lookup agrees with First on every entry it reports, and leaves the rest
// (another case, hidden, system, directories, missing) to First.
TEST_F(FindFiles, FindExactReportsWhatFirstWouldAndNothingElse) {
  // Only the last part must match exactly: C:\DATA\readonly.qrd is found through the directory
  // data, but USER.QRD is not found as user.qrd.
  const struct {
    const char* path;
    uint8_t attributes;
    bool found;
  } cases[] = {
      {"c:\\data\\user.qrd", 0, true},          {"C:\\DATA\\readonly.qrd", 0, true},
      {"c:\\data\\USER.QRD", 0, false},         {"c:\\data\\.hidden.qrd", 0, false},
      {"c:\\data\\.hidden.qrd", platform::kAttrHidden, true},
      {"c:\\data\\sub.qrd", 0, false},          {"c:\\data\\sub.qrd", platform::kAttrDirectory, true},
      {"c:\\data\\gone.qrd", 0, false},         {"c:\\nodir\\user.qrd", 0, false},
      {"c:\\data\\system.qrd", 0, !xattr_ok_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FindData exact;
    ASSERT_EQ(FileFinder::FindExact(c.path, c.attributes, &exact), c.found);
    if (!c.found) continue;
    FileFinder finder;
    FindData listed;
    ASSERT_TRUE(finder.First(c.path, c.attributes, &listed));
    EXPECT_EQ(exact.name, listed.name);
    EXPECT_EQ(exact.attrib, listed.attrib);
    EXPECT_EQ(exact.size, listed.size);
  }
}

// A name looked up as the DOS file system names files: without regard to case, and
// never as a pattern.
TEST_F(FindFiles, FindNamedTakesTheNameNotAPattern) {
  // Both wildcard spellings would match files through First, so finding none shows they are taken
  // literally. sub.qrd is refused because the lookup passes no attributes and so leaves
  // directories out.
  const struct {
    const char* path;
    const char* found;  // nullptr: none
  } cases[] = {
      {"c:\\data\\user.qrd", "user.qrd"}, {"c:\\data\\FILE.QRD", "file.Qrd"},
      {"c:\\data\\*.qrd", nullptr},       {"c:\\data\\user.qr?", nullptr},
      {"c:\\data\\*.*", nullptr},         {"c:\\data\\sub.qrd", nullptr},
      {"c:\\nodir\\user.qrd", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FindData data;
    ASSERT_EQ(FileFinder::FindNamed(c.path, 0, &data), c.found != nullptr);
    if (c.found) {
      EXPECT_EQ(data.name, c.found);
    }
  }
}

}  // namespace
