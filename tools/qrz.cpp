// qrz: the backup format on the command line.
//   qrz [--threads N] compress IN OUT   writes the .qrz form of IN to OUT
//   qrz expand IN OUT                   writes the file that the .qrz IN holds to OUT
// IN or OUT may be "-" for standard input or output. Exit status 0 on success, 64 for a
// bad command line, 1 with one line on standard error otherwise; a partly written regular
// OUT file is removed. A .qrz
// that ends before the length it states, or states more than its code can hold, fails.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "platform/command_line.h"
#include "platform/count.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsage =
    "usage: qrz [--threads N] compress IN OUT\n"
    "       qrz expand IN OUT\n"
    "       qrz --help | --version";

constexpr const char* kCommands =
    "compress  writes the .qrz form of IN (at most 4294967295 bytes) to OUT\n"
    "expand    writes the file that the .qrz IN holds to OUT; a damaged or cut IN\n"
    "          fails with status 1 and leaves no OUT\n"
    "IN or OUT may be - for standard input or output; OUT is replaced.\n";

constexpr platform::Option kOptions[] = {
    {"--threads", nullptr, "N", nullptr, platform::kSwitch,
     "finds matches on N threads (1 to 64; 1 is the serial coder); the output is the same "
     "for any N. Default: the processors, at most 8."},
    platform::kHelpOption,
    platform::kVersionOption,
};

constexpr platform::ProgramLine kProgram{"qrz", kUsage, kOptions};

constexpr const char* kExitStatuses =
    "Exit status: 0 done, 1 a file not read or written or an IN that is not a sound\n"
    ".qrz, 64 a bad command line.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "qrz: %s\n", message.c_str());
  return 1;
}

std::string Reason() { return std::strerror(errno); }

bool RegularFile(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(std::FILE* a, std::FILE* b) {
  struct stat sa, sb;
  return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino && S_ISREG(sa.st_mode);
}

// A copy of a stream that cannot seek (a pipe) in a temporary file, so that its length can
// be written first. Null on failure, with message set.
std::FILE* Spool(std::FILE* in, std::string& message) {
  std::FILE* tmp = std::tmpfile();
  if (tmp == nullptr) {
    message = "cannot create a temporary file: " + Reason();
    return nullptr;
  }
  static char buffer[1 << 16];
  std::uint64_t total = 0;
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    total += n;
    if (total > morvek::kQrzMaxLength) {
      message = "standard input is larger than 4294967295 bytes, the most a .qrz can hold";
      std::fclose(tmp);
      return nullptr;
    }
    if (std::fwrite(buffer, 1, n, tmp) != n) {
      message = "cannot write a temporary file: " + Reason();
      std::fclose(tmp);
      return nullptr;
    }
  }
  if (std::ferror(in)) {
    message = "standard input: read error";
    std::fclose(tmp);
    return nullptr;
  }
  std::rewind(tmp);
  return tmp;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CommandLine cl;
  if (!platform::ParseCommandLine(kProgram, argc, argv, &cl)) return platform::kExitUsage;
  if (cl.Has("--help")) {
    std::printf("%s\n\n%s\nOptions:\n", kUsage, kCommands);
    platform::PrintOptions(stdout, kOptions);
    std::printf("\n%s", kExitStatuses);
    return 0;
  }
  if (cl.Has("--version")) {
    platform::PrintVersion("qrz", stdout);
    return 0;
  }
  int threads = morvek::DefaultCodecThreads();
  if (cl.Has("--threads")) {
    const std::string value = cl.Value("--threads");
    const std::optional<int64_t> n = platform::ParseCount(value, 64);
    if (!n || *n < 1) {
      platform::Refuse(kProgram, "--threads takes a number from 1 to 64, not \"" + value + "\"");
      return platform::kExitUsage;
    }
    threads = static_cast<int>(*n);
  }
  const std::vector<std::string>& words = cl.Operands();
  if (words.size() != 3 || (words[0] != "compress" && words[0] != "expand")) {
    platform::Refuse(kProgram, words.empty() ? "compress or expand is needed"
                               : words[0] != "compress" && words[0] != "expand"
                                   ? "unknown command '" + words[0] + "'"
                                   : words[0] + " takes IN and OUT");
    return platform::kExitUsage;
  }
  const bool compress = words[0] == "compress";
  const std::string in_name = words[1];
  const std::string out_name = words[2];
  const bool in_std = in_name == "-";
  const bool out_std = out_name == "-";

  std::FILE* in = in_std ? stdin : std::fopen(in_name.c_str(), "rb");
  if (in == nullptr) return Fail("cannot open " + in_name + ": " + Reason());
  if (compress && in_std && std::fseek(in, 0, SEEK_END) != 0) {
    std::string message;
    in = Spool(stdin, message);
    if (in == nullptr) return Fail(message);
  } else if (compress && in_std) {
    std::rewind(in);
  }
  struct stat in_stat;
  if (compress && fstat(fileno(in), &in_stat) == 0 && S_ISREG(in_stat.st_mode) &&
      static_cast<std::uint64_t>(in_stat.st_size) > morvek::kQrzMaxLength) {
    return Fail(in_name + " is larger than 4294967295 bytes, the most a .qrz can hold");
  }
  const std::string in_label = in_std ? "standard input" : in_name;
  // A stored length that the code bytes cannot hold is refused before OUT is touched.
  off_t start = compress ? -1 : ftello(in);
  if (start >= 0 && fstat(fileno(in), &in_stat) == 0 && S_ISREG(in_stat.st_mode)) {
    std::uint8_t header[4];
    std::size_t got = std::fread(header, 1, sizeof header, in);
    std::uint64_t stored = header[0] | header[1] << 8 | header[2] << 16 |
                           static_cast<std::uint64_t>(header[3]) << 24;
    if (got < sizeof header || fseeko(in, start, SEEK_SET) != 0)
      return Fail(in_label + " is too short to be a .qrz");
    if (!morvek::QrzLengthPossible(stored, static_cast<std::uint64_t>(in_stat.st_size - start)))
      return Fail(in_label + " is damaged: its code cannot hold the " + std::to_string(stored) +
                  " bytes it states");
  }
  // Open OUT without truncating first, so that IN and OUT being one file is caught before
  // anything is lost.
  std::FILE* out = stdout;
  bool remove_on_failure = false;  // only a regular file of ours, never a device
  if (!out_std) {
    out = std::fopen(out_name.c_str(), "ab");
    if (out == nullptr) return Fail("cannot create " + out_name + ": " + Reason());
    if (SameFile(in, out)) {
      std::fclose(out);
      return Fail(in_name + " and " + out_name + " are the same file");
    }
    out = std::freopen(out_name.c_str(), "wb", out);
    if (out == nullptr) return Fail("cannot create " + out_name + ": " + Reason());
    remove_on_failure = RegularFile(out);
  }

  morvek::CodecResult result =
      compress ? morvek::CompressStream(in, out, nullptr, threads) : morvek::ExpandStream(in, out);
  bool closed = out_std ? std::fflush(out) == 0 : std::fclose(out) == 0;
  if (result == morvek::CodecResult::kDone && !closed) result = morvek::CodecResult::kWriteFailed;
  if (result != morvek::CodecResult::kDone && remove_on_failure) std::remove(out_name.c_str());

  const std::string out_label = out_std ? "standard output" : out_name;
  switch (result) {
    case morvek::CodecResult::kDone: return 0;
    case morvek::CodecResult::kSourceTooLarge:
      return Fail(in_label + " is larger than 4294967295 bytes, the most a .qrz can hold");
    case morvek::CodecResult::kReadFailed:
      return Fail(in_label + ": read error" + (compress ? " (or it changed while being read)" : ""));
    case morvek::CodecResult::kWriteFailed: return Fail(out_label + ": write error");
    case morvek::CodecResult::kTruncated:
      return Fail(in_label + " is damaged: its code stream ends before the length it states" +
                  (remove_on_failure ? " (" + out_label + " removed)" : ""));
    default:
      return Fail("failed");
  }
}
