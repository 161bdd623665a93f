// Verify before replace and the manifest: a .qrz that does not expand to what was read
// never replaces the old one, and morvek-manifest.txt describes every .qrz.
#include <cstdlib>

#include "codec/sha256.h"
#include "morvek/backup/backup_run.h"
#include "morvek/backup/codec_host.h"
#include "morvek/backup/manifest.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/temp_dir.h"

namespace morvek {
namespace {

std::string Sha(const std::string& bytes) {
  Sha256 h;
  h.Update(bytes.data(), bytes.size());
  return h.HexDigest();
}

// Faulty codecs: each writes a .qrz through the real one and then spoils it.
using morvek_test::ReadFile;
// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file is closed before anything reads it again.
void WriteFile(std::string_view path, const std::string& bytes) {
  std::ofstream{std::string(path), std::ios::binary | std::ios::trunc} << bytes;
}
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
// Only a view: the string must outlive it. A temporary passed here lives until the end of the full
// expression, which is enough for the nested calls below.
std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A byte of the code stream flipped after writing.
CodecResult FlipCodeByte(Host& host, std::string_view in, std::string_view out,
                         std::string_view name, int n) {
  // The result of the real compression is returned unchanged, so the codec reports nothing and
  // only a check of the written file can notice the damage.
  CodecResult r = CompressFile(host, in, out, name, n);
  std::string qrz = ReadFile(out);
  qrz[qrz.size() / 2] ^= 0x10;
  WriteFile(out, qrz);
  return r;
}
// The input coded with one byte changed: the right length, the wrong bytes.
CodecResult FlipInputByte(Host& host, std::string_view in, std::string_view out,
                          std::string_view name, int n) {
  CodecResult r = CompressFile(host, in, out, name, n);
  // Coding the changed bytes again gives a well-formed stream, so expansion succeeds and only a
  // comparison of the content can tell. The input must not be empty.
  std::string bytes = Bytes(ExpandBytes(Span(ReadFile(out))));
  bytes[bytes.size() / 3] ^= 0x01;
  WriteFile(out, Bytes(CompressBytes(Span(bytes))));
  return r;
}
// A header that states one byte more.
CodecResult LongerHeader(Host& host, std::string_view in, std::string_view out,
                         std::string_view name, int n) {
  CodecResult r = CompressFile(host, in, out, name, n);
  std::string qrz = ReadFile(out);
  // The length is stored lowest byte first: 60000 is 0xEA60, so 0x60 becomes 0x61 and 60001 is
  // stated. There is no carry, so a low byte of 0xFF would wrap to 0.
  qrz[0] = static_cast<char>(qrz[0] + 1);
  WriteFile(out, qrz);
  return r;
}

class VerifyTest : public BackupTree {
 protected:
  // The compressor is set outside the fixture, so a fault left installed would reach later tests.
  // This also runs when an ASSERT ends a test early.
  void TearDown() override {
    SetBackupCompressor(nullptr);
    BackupTree::TearDown();
  }
  bool StatusSeen(const std::string& text) {
    for (const std::string& s : host.statuses)
      if (s == text) return true;
    return false;
  }
};

TEST_F(VerifyTest, FaultyCodecNeverReplacesTheOldQrz) {
  for (CompressFunction fault : {FlipCodeByte, FlipInputByte, LongerHeader}) {
    // The previous pass left its fault installed, and the reference backup has to come from the
    // real codec.
    SetBackupCompressor(nullptr);
    std::filesystem::remove_all(backup);
    std::filesystem::create_directories(backup);
    std::string users = Sample(60000, 1);
    Write(data / "USERS.QRD", users);
    ASSERT_TRUE(WentThrough(BackupNow(host)));
    std::string good = Read(backup / "USERS.QRz");
    std::string manifest = Read(backup / "morvek-manifest.txt");

    // Same size, other content: with unchanged bytes the old .qrz could be kept and the fault
    // would never run.
    Write(data / "USERS.QRD", Sample(60000, 2));
    SetBackupCompressor(fault);
    host.statuses.clear();
    ASSERT_TRUE(WentThrough(BackupNow(host)));

    EXPECT_TRUE(SameBytes(Read(backup / "USERS.QRz"), good));
    EXPECT_TRUE(StatusSeen("the backup of USERS.QRD does not verify, skipped..."));
    EXPECT_EQ(host.statuses.back(), "backup incomplete, skipped USERS.QRD...");
    EXPECT_EQ(PartNames(backup), std::set<std::string>{"USERS.QRz"});  // no qrz.new left
    // The manifest must go on describing the .qrz that stayed; the new source's hash in it would
    // match no backup.
    EXPECT_EQ(Read(backup / "morvek-manifest.txt"), manifest);
  }
}

TEST_F(VerifyTest, ManifestDescribesEveryQrzAndSha256sumChecksIt) {
  std::string users = Sample(40000, 3), msgs = Sample(3000, 4);
  Write(data / "USERS.QRD", users);
  Write(data / "MSGS.QRD", msgs);
  ASSERT_TRUE(WentThrough(BackupNow(host)));

  std::vector<ManifestEntry> entries;
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &entries), ManifestState::kRead);
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& [qrz, source, bytes] :
       {std::tuple{"MSGS.QRz", "MSGS.QRD", msgs}, std::tuple{"USERS.QRz", "USERS.QRD", users}}) {
    const ManifestEntry* e = FindEntry(entries, qrz);
    ASSERT_NE(e, nullptr) << qrz;
    EXPECT_EQ(e->source_name, source);
    EXPECT_EQ(e->source_size, bytes.size());
    EXPECT_EQ(e->source_sha256, Sha(bytes));
    std::string packed = Read(backup / qrz);
    EXPECT_EQ(e->qrz_size, packed.size());
    EXPECT_EQ(e->qrz_sha256, Sha(packed));
  }
  // The manifest holds bare file names, hence the cd. sha256sum passes over lines that start with
  // #, and --strict makes any other malformed line fail the check.
  std::string check = "cd '" + backup.string() + "' && sha256sum --quiet --strict -c " +
                      "morvek-manifest.txt >/dev/null 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0);

  // One byte flipped in a .qrz: sha256sum -c says so.
  std::string packed = Read(backup / "MSGS.QRz");
  // The size stays the same, so only the checksum can give this away.
  packed[packed.size() - 1] ^= 1;
  Write(backup / "MSGS.QRz", packed);
  EXPECT_NE(std::system(check.c_str()), 0);
}

TEST_F(VerifyTest, DamagedManifestNeverStopsTheBackup) {
  Write(data / "USERS.QRD", Sample(5000, 5));
  Write(backup / "morvek-manifest.txt", "# morvek-manifest 1\n#=\tUSERS.QRz\tyesterday\nzz  X\n");
  ASSERT_TRUE(WentThrough(BackupNow(host)));
  EXPECT_TRUE(StatusSeen("morvek-manifest.txt was unreadable, a new one is written..."));
  std::vector<ManifestEntry> entries;
  // One entry for the one database: nothing of the unreadable lines is carried into the new
  // manifest.
  EXPECT_EQ(ReadManifest(backup / "morvek-manifest.txt", &entries), ManifestState::kRead);
  EXPECT_EQ(entries.size(), 1u);
}

}  // namespace
}  // namespace morvek
