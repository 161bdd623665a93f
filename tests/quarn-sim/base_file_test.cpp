// Changes to a base on disk: after every delete or edit the file reads back, with the
// reader of its rule, exactly as the server holds it; damaged pages are left alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "quarn-sim/base_file.h"
#include "quarn-sim/le.h"
#include "quarn-sim/records.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quarn;

class BaseFileTest : public ::testing::Test {
 protected:

  // A base of records with ids 1..n and the given body sizes (cycled).
  void WriteBase(Table table, uint32_t n, const std::vector<size_t>& sizes) {
    PageWriter writer(InfoOf(table).rule, InfoOf(table).name);
    for (uint32_t id = 1; id <= n; ++id) {
      std::string body(sizes[(id - 1) % sizes.size()], static_cast<char>('a' + id % 26));
      Put32(body, 0, id);
      ASSERT_TRUE(writer.Add(body));
    }
    WriteImage(table, writer.Finish());
  }
  void WriteImage(Table table, const std::string& image) {
    std::ofstream(dir_ + "/" + InfoOf(table).file_name, std::ios::binary) << image;
  }
  std::string Image(Table table) {
    std::ifstream in(dir_ + "/" + InfoOf(table).file_name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The ids as a fresh reading of the file gives them, page by page.
  std::vector<std::vector<uint32_t>> OnDisk(Table table) {
    ScanResult scan = ScanBase(Image(table), InfoOf(table).rule, InfoOf(table).min_record);
    EXPECT_EQ(scan.fault, "");
    return Ids(scan.pages);
  }
  static std::vector<std::vector<uint32_t>> Ids(const std::vector<Page>& pages) {
    std::vector<std::vector<uint32_t>> out;
    for (const Page& p : pages) {
      out.emplace_back();
      for (const std::string& r : p.records) out.back().push_back(RecordId(r));
    }
    return out;
  }

  morvek_test::TempDir temp_{"quarn-base"};
  std::string dir_ = temp_.path();
};

TEST_F(BaseFileTest, UserPageThatEmptiesLeavesTheFile) {
  // 2000-byte users: two to a page.
  WriteBase(Table::kUser, 6, {2000});
  BaseFile base(Table::kUser);
  std::string error;
  ASSERT_TRUE(base.Load(dir_, &error)) << error;
  ASSERT_EQ(OnDisk(Table::kUser), (std::vector<std::vector<uint32_t>>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(base.Remove(3, &error), BaseFile::Result::kDone);
  EXPECT_EQ(base.Remove(4, &error), BaseFile::Result::kDone);
  // A length word of 0 at the start of page 2 would hide users 5 and 6 from the reader.
  EXPECT_EQ(OnDisk(Table::kUser), (std::vector<std::vector<uint32_t>>{{1, 2}, {5, 6}}));
  EXPECT_EQ(Image(Table::kUser).size(), 3 * kPageSize);
  EXPECT_EQ(Ids(base.pages()), OnDisk(Table::kUser));
  EXPECT_EQ(base.Remove(4, &error), BaseFile::Result::kNotFound);
  EXPECT_NE(base.Find(5), nullptr);
}

TEST_F(BaseFileTest, MessagePageThatEmptiesStays) {
  WriteBase(Table::kMessage, 6, {2000});
  BaseFile base(Table::kMessage);
  std::string error;
  ASSERT_TRUE(base.Load(dir_, &error)) << error;
  EXPECT_EQ(base.Remove(1, &error), BaseFile::Result::kDone);
  EXPECT_EQ(base.Remove(2, &error), BaseFile::Result::kDone);
  EXPECT_EQ(OnDisk(Table::kMessage), (std::vector<std::vector<uint32_t>>{{}, {3, 4}, {5, 6}}));
  EXPECT_EQ(Image(Table::kMessage).size(), 4 * kPageSize);
}

TEST_F(BaseFileTest, RandomChangesAlwaysReadBack) {
  for (Table table : {Table::kUser, Table::kMessage}) {
    SCOPED_TRACE(InfoOf(table).name);
    WriteBase(table, 400, {168, 200, 171, 640, 1300, 3900});
    BaseFile base(table);
    std::string error;
    ASSERT_TRUE(base.Load(dir_, &error)) << error;
    std::mt19937 rng(3);
    for (int step = 0; step < 300; ++step) {
      uint32_t id = 1 + rng() % 400;
      if (step % 5 == 0) {
        bool refused = false;
        base.Edit(id, [](std::string& body) { body[5] ^= 1; return true; }, &refused, &error);
      } else {
        base.Remove(id, &error);
      }
      ASSERT_EQ(Ids(base.pages()), OnDisk(table)) << "step " << step;
    }
    size_t removed = 0, left = 0;
    EXPECT_EQ(base.RemoveIf([](std::string_view b) { return RecordId(b) % 2 == 0; }, &removed,
                            &left, &error),
              BaseFile::Result::kDone);
    EXPECT_GT(removed, 0u);
    EXPECT_EQ(Ids(base.pages()), OnDisk(table));
  }
}

TEST_F(BaseFileTest, DamagedPageIsNotRewritten) {
  // Page 1: a sound record, then one that runs into page 2.
  std::string image = HeaderPage("message") + std::string(2 * kPageSize, '\0');
  Put16(image, kPageSize, 28);
  Put32(image, kPageSize + 2, 1);
  Put16(image, kPageSize + 30, 4070);  // ends 6 bytes into page 2
  Put32(image, kPageSize + 32, 2);
  Put16(image, 2 * kPageSize, 28);
  Put32(image, 2 * kPageSize + 2, 3);
  WriteImage(Table::kMessage, image);
  BaseFile base(Table::kMessage);
  std::string error;
  ASSERT_TRUE(base.Load(dir_, &error));
  EXPECT_EQ(base.Remove(1, &error), BaseFile::Result::kDamaged);
  EXPECT_EQ(error, "page 1 of " + base.path() + " is damaged");
  EXPECT_EQ(base.Remove(3, &error), BaseFile::Result::kDamaged);  // overlapped by record 2
  size_t removed = 0, left = 0;
  EXPECT_EQ(base.RemoveIf([](std::string_view) { return true; }, &removed, &left, &error),
            BaseFile::Result::kDone);
  EXPECT_EQ(removed, 0u);
  EXPECT_EQ(left, 3u);
  EXPECT_TRUE(Image(Table::kMessage) == image);
}

TEST_F(BaseFileTest, MissingFile) {
  BaseFile base(Table::kFile);
  std::string error;
  EXPECT_FALSE(base.Load(dir_, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
