// qrz: the backup format on the command line.
//   qrz [--threads N] compress IN OUT   writes the .qrz form of IN to OUT
//   qrz expand IN OUT                   writes the file that the .qrz IN holds to OUT
// IN or OUT may be "-" for standard input or output. Exit status 0 on success, 1 with one
// line on standard error otherwise; a partly written regular OUT file is removed. A .qrz
// that ends before the length it states, or states more than its code can hold, fails.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "platform/version.h"

namespace {

constexpr const char* kUsage =
    "usage: qrz [--threads N] compress IN OUT\n"
    "       qrz expand IN OUT\n"
    "       qrz --help | --version\n"
    "\n"
    "compress  writes the .qrz form of IN (at most 4294967295 bytes) to OUT\n"
    "expand    writes the file that the .qrz IN holds to OUT; a damaged or cut IN\n"
    "          fails with status 1 and leaves no OUT\n"
    "IN or OUT may be - for standard input or output; OUT is replaced.\n"
    "--threads N  finds matches on N threads (1 to 64; 1 is the serial coder); the\n"
    "             output is the same for any N. Default: the processors, at most 8.\n";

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

// Takes "--threads N" or "--threads=N" out of the arguments. False, with message set,
// when N is not a number from 1 to 64.
bool TakeThreads(std::vector<char*>& args, int& threads, std::string& message) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    std::size_t taken = 1;
    if (arg == "--threads") {
      if (i + 1 >= args.size()) {
        message = "--threads needs a number";
        return false;
      }
      value = args[i + 1];
      taken = 2;
    } else if (arg.rfind("--threads=", 0) == 0) {
      value = arg.substr(10);
    } else {
      continue;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno != 0 || n < 1 || n > 64) {
      message = "--threads takes a number from 1 to 64, not \"" + value + "\"";
      return false;
    }
    threads = static_cast<int>(n);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i + taken));
    --i;
  }
  return true;
}

int main(int raw_argc, char** raw_argv) {
  std::vector<char*> args(raw_argv, raw_argv + raw_argc);
  int threads = morvek::DefaultCodecThreads();
  std::string threads_error;
  if (!TakeThreads(args, threads, threads_error)) return Fail(threads_error);
  const int argc = static_cast<int>(args.size());
  char** argv = args.data();
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    platform::PrintVersion("qrz", stdout);
    return 0;
  }
  if (argc != 4 || (std::strcmp(argv[1], "compress") != 0 && std::strcmp(argv[1], "expand") != 0)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const bool compress = std::strcmp(argv[1], "compress") == 0;
  const std::string in_name = argv[2];
  const std::string out_name = argv[3];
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
  if (result == morvek::CodecResult::Done && !closed) result = morvek::CodecResult::WriteFailed;
  if (result != morvek::CodecResult::Done && remove_on_failure) std::remove(out_name.c_str());

  const std::string out_label = out_std ? "standard output" : out_name;
  switch (result) {
    case morvek::CodecResult::Done:
      return 0;
    case morvek::CodecResult::SourceTooLarge:
      return Fail(in_label + " is larger than 4294967295 bytes, the most a .qrz can hold");
    case morvek::CodecResult::ReadFailed:
      return Fail(in_label + ": read error" + (compress ? " (or it changed while being read)" : ""));
    case morvek::CodecResult::WriteFailed:
      return Fail(out_label + ": write error");
    case morvek::CodecResult::Truncated:
      return Fail(in_label + " is damaged: its code stream ends before the length it states" +
                  (remove_on_failure ? " (" + out_label + " removed)" : ""));
    default:
      return Fail("failed");
  }
}
