#include "platform/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/profile.h"

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

extern char** environ;

namespace platform {

namespace {

constexpr uint16_t kStarted = 33;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kOutOfMemory = 8;
constexpr uint16_t kNotExecutable = 11;
constexpr uint16_t kOtherFailure = 31;

bool HasDriveLetter(std::string_view s) {
  return s.size() >= 2 && s[1] == ':' && AsciiAlnum(s[0]) && !AsciiDigit(s[0]);
}

// "c:\dir\file" or "c:/dir": an argument that names a DOS path and is mapped.
bool LooksLikeDosPath(std::string_view s) {
  return HasDriveLetter(s) && s.size() >= 3 && (s[2] == '\\' || s[2] == '/');
}

uint16_t ErrorNumber(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:
      return kAccessDenied;
    case ENOEXEC:
    case ELIBBAD:
      return kNotExecutable;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kOutOfMemory;
    default:
      return kOtherFailure;
  }
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A bare program name through $PATH, found without regard to case; "" when absent.
std::string SearchPath(std::string_view name) {
  const char* env = getenv("PATH");
  std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t colon = path.find(':', pos);
    if (colon == std::string_view::npos) colon = path.size();
    std::string dir(path.substr(pos, colon - pos));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + ResolveComponent(dir, name);
    if (IsExecutableFile(candidate)) return candidate;
    pos = colon + 1;
  }
  return {};
}

// Why a program file cannot be run, found before starting it; 0 when it looks runnable.
uint16_t CheckProgram(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return ErrorNumber(errno);
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat dir_st;
    bool dir_ok = stat(dir.c_str(), &dir_st) == 0 && S_ISDIR(dir_st.st_mode);
    return dir_ok ? kFileNotFound : kPathNotFound;
  }
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return kAccessDenied;
  return 0;
}

// The program file for the first word of a command line, or an error number.
uint16_t ResolveProgram(std::string_view word, std::string* out) {
  if (word.find_first_of("/\\") == std::string_view::npos && !HasDriveLetter(word)) {
    *out = SearchPath(word);
    return out->empty() ? kFileNotFound : 0;
  }
  if (HasDriveLetter(word) || word.front() == '/') {
    *out = HostPath(word);
    if (out->empty()) return kPathNotFound;  // a drive with no mapping
  } else {
    // Relative to the current directory, with DOS separators turned round.
    *out = std::string(word);
    for (char& c : *out) {
      if (c == '\\') c = '/';
    }
  }
  return CheckProgram(*out);
}

// Starts the program in a session of its own, with no terminal and standard streams on
// /dev/null, and without waiting for it. The grandchild reports a failed exec through
// a close-on-exec pipe, so the error is known before this returns.
uint16_t Spawn(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return kOutOfMemory;
  int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return kOtherFailure;
  }

  pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    setsid();
    pid_t grandchild = fork();
    if (grandchild != 0) {
      if (grandchild < 0) {
        int error = errno;
        (void)!write(pipe_fds[1], &error, sizeof error);
      }
      _exit(0);
    }
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    if (syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
      for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(program.c_str(), argv.data(), environ);
    int error = errno;
    (void)!write(pipe_fds[1], &error, sizeof error);
    _exit(127);
  }
  int fork_error = errno;
  close(pipe_fds[1]);
  close(null_fd);
  if (child < 0) {
    close(pipe_fds[0]);
    return ErrorNumber(fork_error);
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = read(pipe_fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(pipe_fds[0]);
  if (n == static_cast<ssize_t>(sizeof error)) return ErrorNumber(error);
  return kStarted;
}

// NOTEPAD.EXE and WRITE (with or without a directory or .EXE): the WIN.INI [Programs]
// key that may name their replacement, or "" for any other program.
std::string_view ViewerKey(std::string_view word) {
  size_t sep = word.find_last_of("/\\:");
  std::string_view base = sep == std::string_view::npos ? word : word.substr(sep + 1);
  if (EqualNoCase(base, "NOTEPAD.EXE") || EqualNoCase(base, "NOTEPAD")) return "Notepad";
  if (EqualNoCase(base, "WRITE.EXE") || EqualNoCase(base, "WRITE")) return "Write";
  return {};
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = command_line.size();
  for (;;) {
    while (i < n && (command_line[i] == ' ' || command_line[i] == '\t')) ++i;
    if (i == n) break;
    std::string word;
    bool quoted = false;
    while (i < n && (quoted || (command_line[i] != ' ' && command_line[i] != '\t'))) {
      if (command_line[i] == '"') {
        quoted = !quoted;
      } else {
        word += command_line[i];
      }
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string ConfiguredViewer(std::string_view key) {
  return GetPrivateProfileString("Programs", key, "", 1024, kWinIni);
}

uint16_t WinExec(std::string_view command_line, int show_command) {
  (void)show_command;  // windows are the desktop's business here
  std::vector<std::string> words = SplitCommandLine(command_line);
  if (words.empty()) return kFileNotFound;

  std::vector<std::string> args;
  std::string_view viewer = ViewerKey(words[0]);
  if (!viewer.empty()) {
    std::string configured = ConfiguredViewer(viewer);
    if (!configured.empty()) {
      args = SplitCommandLine(configured);
    } else if (words.size() > 1) {
      args.push_back(kDesktopHandler);  // opens one file; it needs one
    }
    if (args.empty()) return kFileNotFound;
  } else {
    args.push_back(words[0]);
  }
  for (size_t i = 1; i < words.size(); ++i) {
    bool path = LooksLikeDosPath(words[i]) || (!words[i].empty() && words[i].front() == '/');
    std::string mapped = path ? HostPath(words[i]) : std::string();
    args.push_back(mapped.empty() ? words[i] : mapped);
  }

  std::string program;
  if (uint16_t error = ResolveProgram(args[0], &program)) return error;
  if (args[0].find_first_of("/\\") != std::string::npos || HasDriveLetter(args[0])) {
    args[0] = program;  // the program sees its host path, not the DOS one
  }
  return Spawn(program, args);
}

}  // namespace platform
