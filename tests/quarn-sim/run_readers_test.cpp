// What quarn-sim writes, read back with the maintenance run's own readers: after many
// deletes (pages emptied in the user base and in the message base among them) the run
// sees exactly the records the server holds.
#include <gtest/gtest.h>

#include <random>

#include "dde/dde_client.h"
#include "morvek/run/base_file.h"
#include "morvek/run/base_readers.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/records.h"
#include "tests/quarn-sim/sim_process.h"

namespace {

using quarn_test::SimDir;
using quarn_test::SimProcess;

std::vector<uint32_t> ServerIds(const quarn::BbsData& data, quarn::Table table) {
  std::vector<uint32_t> ids;
  for (const quarn::Page& p : data.base(table).pages()) {
    for (const std::string& body : p.records) ids.push_back(quarn::RecordId(body));
  }
  return ids;
}

std::vector<uint32_t> RunUserIds(const std::string& dir) {
  morvek::BaseFile file;
  EXPECT_TRUE(file.Open(dir + "/user.qrd"));
  std::vector<uint32_t> ids;
  morvek::UserScan(file, [&](const morvek::UserRecord& u) {
    ids.push_back(u.user_id);
    return true;
  });
  return ids;
}

std::vector<uint32_t> RunPassIds(const std::string& path) {
  morvek::BaseFile file;
  EXPECT_TRUE(file.Open(path));
  std::vector<uint32_t> ids;
  int16_t page = 0;
  morvek::BasePass(file, page, 8, [&](const uint8_t* body) {
    ids.push_back(static_cast<uint32_t>(body[0] | body[1] << 8 | body[2] << 16 |
                                        static_cast<uint32_t>(body[3]) << 24));
    return true;
  });
  return ids;
}

TEST(RunReaders, ReadWhatTheServerWrote) {
  SimDir sim;
  sim.Generate(400, 1500, 600);
  SimProcess server({"--data", sim.data()});
  ASSERT_TRUE(server.ready());
  dde_client c(1, "QUARN", "QUARN");
  ASSERT_NE(c.dde_server, 0);

  // Whole pages first: the first 60 users and the first 100 messages and files, which
  // empties the first pages of each base; then a random spread.
  std::mt19937 rng(5);
  for (uint32_t id = 1; id <= 60; ++id) c.execute("[delete(USER," + std::to_string(id) + ")]", 10);
  for (uint32_t id = 1; id <= 100; ++id) {
    c.execute("[delete(message," + std::to_string(id) + ")]", 10);
    c.execute("[delete(file," + std::to_string(id) + ")]", 10);
  }
  for (int i = 0; i < 150; ++i) {
    c.execute("[delete(USER," + std::to_string(rng() % 450) + ")]", 10);
    c.execute("[delete(message," + std::to_string(rng() % 1500) + ")]", 10);
    c.execute("[delete(file," + std::to_string(rng() % 600) + ")]", 10);
  }
  c.execute("[purgelog(1065000000)]", 10);

  quarn::BbsData data;
  std::string error, warnings;
  ASSERT_TRUE(data.Open(sim.data(), false, &error, &warnings)) << error;
  std::vector<uint32_t> users = ServerIds(data, quarn::Table::kUser);
  ASSERT_LT(users.size(), 300u);
  EXPECT_EQ(RunUserIds(sim.data()), users);
  EXPECT_EQ(RunPassIds(sim.data() + "/message.qrd"), ServerIds(data, quarn::Table::kMessage));
  EXPECT_EQ(RunPassIds(sim.data() + "/file.qrd"), ServerIds(data, quarn::Table::kFile));
  EXPECT_LT(ServerIds(data, quarn::Table::kMessage).size(), 1400u);
}

}  // namespace
