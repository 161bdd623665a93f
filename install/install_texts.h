#pragma once
// Every text the installer shows or sends, in one place, as it stands (wsprintf-style %s).
#include <string>
#include <string_view>

namespace install {

// Message boxes (no owner).
inline constexpr std::string_view kCaptionSystemError = "System Error";
inline constexpr std::string_view kCaptionHalted = "Procedure Halted";
inline constexpr std::string_view kCaptionComplete = "Complete";
inline constexpr std::string_view kCannotStart = "Unable to initiate Install program.";
// --help: the usage and what the program does; the options' lines follow.
inline constexpr char kUsage[] =
    "usage: morvek-install [--help] [--version]\n"
    "\n"
    "Installs Morvek from the archive morvek.z (in the current directory, else beside\n"
    "this program): its window asks for the directories, writes SYSTEM MorvekDir,\n"
    "QRDDir, BUDir, PriPhone and BBSName into MORVEK.INI in the Windows directory\n"
    "($WINDIR, else ~/.config/vandrel), copies the program's files and asks the\n"
    "program-group server (progman, on $DDE_DIR) for the menu entries. It needs a\n"
    "display: without one it ends with status 1.\n"
    "\n"
    "Options:\n";
inline constexpr std::string_view kArchiveMissing =
    "Unable to locate MORVEK.Z install file.  Installation halted.";
inline constexpr std::string_view kIncomplete = "Warning!  Installation incomplete.";
inline constexpr std::string_view kNoBackupDir =
    "Warning!  Installation incomplete.\rUnable to create backup directory!";
inline constexpr std::string_view kArchiveShort =
    "Warning!  Installation incomplete.\rMORVEK.Z install file is too short!";
inline constexpr std::string_view kArchiveUnreadable =
    "Warning!  Installation incomplete.\rUnable to read MORVEK.Z install file!";
inline constexpr std::string_view kCannotCreateFmt =
    "Warning!  Installation incomplete.\rUnable to create %s!";
inline constexpr std::string_view kCannotWriteFmt =
    "Warning!  Installation incomplete.\rUnable to write %s!";
inline constexpr std::string_view kComplete = "Installation complete.";
// Install could not write MORVEK.INI (%s: its full path); the directories dialog stays.
inline constexpr std::string_view kNotSavedFmt =
    "Unable to write the settings file\r%s\rCheck that the file and its directory may be "
    "written, then press Install again, or Abort.";

// The welcome window's lines: 251 instruction, 252 status.
inline constexpr std::string_view kWaitingDirectories = "Waiting for directory information...";
inline constexpr std::string_view kPleaseWait = "Please wait while files are installed.";
inline constexpr std::string_view kCreatingFmt = "Creating %s...";
inline constexpr std::string_view kSystemReset = "The system will now be reset.";
inline constexpr std::string_view kCompleteStatus = "Installation complete!";
inline constexpr std::string_view kCreatingGroup = "Creating program group and icons....";
inline constexpr std::string_view kSuccessful = "Successful installation.";

// The readme, opened when the installation ends.
inline constexpr std::string_view kWriteReadmeFmt = "write %s\\morvek.wri";

// The install archive, in the current directory.
inline constexpr std::string_view kArchiveName = "morvek.z";

// Settings files of the other programs and their defaults.
inline constexpr std::string_view kQuarnIni = "QUARN.INI";
inline constexpr std::string_view kQuarnSection = "Quarn";
inline constexpr std::string_view kQuarnData = "Data";
inline constexpr std::string_view kDefaultData = "c:\\vandr\\data";
inline constexpr std::string_view kVandrelIni = "VANDREL.INI";
inline constexpr std::string_view kVandrelSection = "User Defaults";
inline constexpr std::string_view kVandrelPhone = "BBS";
inline constexpr std::string_view kDefaultPhone = "(   )    -";

// A text with its one %s replaced by value.
inline std::string FormatOne(std::string_view format, std::string_view value) {
  std::string out(format);
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace install
