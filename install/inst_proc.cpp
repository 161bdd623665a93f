/*
 * Carries out the installation as one blocking sequence: archive opened, directories made, members
 * split out, program group requested, readme started. A failure up to the split ends in Halt,
 * whose 0 becomes the result; files and directories made by then stay. The target paths come from
 * the globals the directories dialog filled, so that dialog must have ended with 1 first.
 */
#include "install/inst_proc.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dde/dde_client.h"
#include "install/archive_path.h"
#include "install/archive_lengths.h"
#include "install/group_commands.h"
#include "install/install_globals.h"
#include "install/install_texts.h"
#include "install/make_dirs.h"
#include "platform/program_start.h"

namespace install {

namespace {

constexpr ArchiveMember kBuiltMembers[] = {
    {"morvek.exe", kProgramLength, true},
    {"morvek.hlp", kHelpLength, false},
    {"licence.wri", kLicenceLength, false},
    {"morvek.wri", kReadmeLength, false},
};

// Stops the installation with a box; the cursor comes back first.
int Halt(InstallWindow& window, std::string_view text, std::string_view caption) {
  window.RestoreCursor();
  window.Box(text, caption, StopIcon::kStop);
  return 0;
}

// The path matters for the two target failures alone; the archive failures have fixed texts. kOk
// gives an empty text.
std::string SplitMessage(const SplitResult& result) {
  switch (result.status) {
    case SplitStatus::kArchiveShort: return std::string(kArchiveShort);
    case SplitStatus::kArchiveRead: return std::string(kArchiveUnreadable);
    case SplitStatus::kTargetCreate: return FormatOne(kCannotCreateFmt, result.path);
    case SplitStatus::kTargetWrite: return FormatOne(kCannotWriteFmt, result.path);
    case SplitStatus::kOk: break;
  }
  return {};
}

}  // namespace

std::span<const ArchiveMember> BuiltMembers() { return kBuiltMembers; }

int inst_proc(InstallWindow& window) { return inst_proc(window, BuiltMembers()); }

int inst_proc(InstallWindow& window, std::span<const ArchiveMember> members) {
  window.WaitCursor();
  window.SetLine(kInstructionLine, kPleaseWait);

  // Opened before the directories are made, so a missing archive stops the run with the disk
  // unchanged by it. From here on the descriptor is closed by hand on each way out.
  int instdat = OpenArchive();
  if (instdat < 0) return Halt(window, kArchiveMissing, kCaptionSystemError);

  // Only kFailed stops the run. kSkipped, as for a bare "c:" that could not be made, goes on to
  // the split.
  if (EnsureDirectory(mordir) == DirStatus::kFailed) {
    close(instdat);
    return Halt(window, kIncomplete, kCaptionHalted);
  }
  if (EnsureDirectory(budir) == DirStatus::kFailed) {
    close(instdat);
    return Halt(window, kNoBackupDir, kCaptionHalted);
  }

  // The event loop does not run during the split, so the callback has to repaint for the new line
  // to show.
  SplitResult split = SplitArchive(instdat, members, mordir, [&window](const std::string& path) {
    window.SetLine(kStatusLine, FormatOne(kCreatingFmt, path));
    window.Repaint();
  });
  close(instdat);
  if (split.status != SplitStatus::kOk)
    return Halt(window, SplitMessage(split), kCaptionHalted);

  window.SetLine(kInstructionLine, kSystemReset);
  window.SetLine(kStatusLine, kCompleteStatus);
  window.Repaint();

  dde_client progman(window.Handle(), kGroupService, kGroupTopic);
  window.SetLine(kInstructionLine, kCreatingGroup);
  window.Repaint();
  // The group's commands build on one another, so they go out in list order. Their outcome is not
  // looked at: the files are in place and the result stays 1.
  for (const std::string& trnsfile : GroupCommands(mordir))
    progman.execute(trnsfile, kGroupWaitSeconds);

  window.SetLine(kInstructionLine, kSuccessful);
  window.Repaint();
  // With mordir c:\vandr\morvek this starts "write c:\vandr\morvek\morvek.wri".
  platform::WinExec(FormatOne(kWriteReadmeFmt, mordir), platform::kSwShowNormal);

  window.RestoreCursor();
  return 1;
}

}  // namespace install
