#pragma once
// The installation itself, after the directories were confirmed: the program and backup
// directories made, the install archive split into the program directory, the program
// group created over DDE, the readme opened. Reports its progress in the welcome
// window's two lines and stops with a message box of its own.
#include <cstdint>
#include <span>
#include <string_view>

#include "install/archive_split.h"

namespace install {

// Control ids of the welcome window's two lines.
inline constexpr int kInstructionLine = 251;
inline constexpr int kStatusLine = 252;

enum class StopIcon { kStop, kInformation };

// What inst_proc needs of the welcome window: its lines, an explicit repaint (no other
// message is handled while it works), the wait cursor, and message boxes with no owner.
class InstallWindow {
 public:
  virtual ~InstallWindow() = default;
  virtual void SetLine(int id, std::string_view text) = 0;
  virtual void Repaint() = 0;
  // Shows the wait cursor; RestoreCursor puts back the one it replaced.
  virtual void WaitCursor() = 0;
  virtual void RestoreCursor() = 0;
  virtual void Box(std::string_view text, std::string_view caption, StopIcon icon) = 0;
  // The window the DDE conversation hangs from (non-zero).
  virtual uint16_t Handle() const = 0;
};

// The members of this build's archive: morvek.exe, morvek.hlp, licence.wri, morvek.wri.
std::span<const ArchiveMember> BuiltMembers();

// Installs from morvek.z in the current directory into mordir and budir (the globals).
// 1 after a complete installation; 0 when it stopped, after showing why.
int inst_proc(InstallWindow& window);
// The same with another table of members (tests).
int inst_proc(InstallWindow& window, std::span<const ArchiveMember> members);

}  // namespace install
