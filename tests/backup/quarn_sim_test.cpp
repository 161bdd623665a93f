// The headless commands against a running quarn-sim on its own data: the backup reads
// past the server's deny-write hold on system.qrd, the restore refuses while the server
// runs and, once it is down, removes the index files and puts every byte back.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>

#include "tests/backup/backup_fixture.h"
#include "tests/support/child_process.h"

namespace morvek {
namespace {

class QuarnSimTest : public BackupTree {
 protected:
  void SetUp() override {
    BackupTree::SetUp();
    std::filesystem::path dde = root / "dde";
    ASSERT_EQ(mkdir(dde.c_str(), 0700), 0);
    setenv("DDE_DIR", dde.c_str(), 1);
    ChildProcess generate({QUARN_SIM_BIN, "--generate", data.string(), "--users", "40"}, 1);
    int status = generate.Finish();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << generate.output();
  }
  // Runs morvek --headless with one command; returns its exit status.
  int Morvek(const char* command, std::string* err = nullptr) {
    ChildProcess run({MORVEK_BIN, "--headless", command}, 2);
    int status = run.Finish();
    if (err) *err = run.output();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Every *.qrd of the data directory with its contents.
  std::map<std::string, std::string> Databases() {
    std::map<std::string, std::string> out;
    for (const std::string& name : Names(data))
      if (name.size() > 4 && name.substr(name.size() - 4) == ".qrd") out[name] = Read(data / name);
    return out;
  }
};

TEST_F(QuarnSimTest, BackupBesideServerThenRestoreOnceItIsDown) {
  auto server = std::make_unique<ChildProcess>(
      std::vector<std::string>{QUARN_SIM_BIN, "--data", data.string()}, 1);
  ASSERT_TRUE(server->WaitForLine("quarn-sim: serving")) << server->output();

  std::map<std::string, std::string> backed_up = Databases();
  ASSERT_TRUE(backed_up.count("system.qrd"));
  ASSERT_EQ(Morvek("--backup"), 0);
  for (const auto& [name, bytes] : backed_up) {
    SCOPED_TRACE(name);
    std::string qrz = name.substr(0, name.size() - 1) + "z";
    EXPECT_TRUE(SameBytes(Expanded(backup / qrz), bytes));
  }

  std::string err;
  EXPECT_EQ(Morvek("--restore", &err), 4);
  EXPECT_NE(err.find("Quarn appears to be running.  Please shut down Quarn before attempting "
                     "restore."),
            std::string::npos)
      << err;
  EXPECT_EQ(Databases(), backed_up);

  server->Signal(SIGTERM);
  server->Finish();
  server.reset();
  // The server leaves its index files behind; the databases are then damaged.
  std::set<std::string> before = Names(data);
  ASSERT_TRUE(before.count("user.qrx") || before.count("message.qr2"));
  Write(data / "user.qrd", "damaged");
  std::filesystem::remove(data / "message.qrd");

  EXPECT_EQ(Morvek("--restore", &err), 0) << err;

  EXPECT_EQ(Databases(), backed_up);
  for (const std::string& name : Names(data)) {
    std::string ext = name.substr(name.find_last_of('.') + 1);
    EXPECT_TRUE(ext != "qr2" && ext != "qra" && ext != "qrx") << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(data / "drives"));  // other entries stay
}

}  // namespace
}  // namespace morvek
