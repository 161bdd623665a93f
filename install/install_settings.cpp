/*
 * Writes the first settings key by key, stopping at the first refusal, which the directories
 * dialog takes as a reason to stay open. The phone number and the BBS name are gathered from the
 * files of other programs, and lacking either of them is no failure.
 */
#include "install/install_settings.h"

#include <unistd.h>

#include <cerrno>

#include "install/install_globals.h"
#include "install/install_texts.h"
#include "morvek/settings/settings.h"
#include "platform/profile.h"
#include "platform/share.h"

namespace install {

bool ReadBbsName(std::string_view qrddir, std::string* name) {
  std::string path = std::string(qrddir) + "\\system.qrd";
  int trnsdat = platform::OpenShared(path, platform::Access::kRead, platform::Share::kDenyNone);
  if (trnsdat < 0) return false;
  char buffer[100];
  ssize_t got;
  do {
    // Reads at offset 4 without moving a file position, so a call broken off by a signal can
    // simply be repeated.
    got = pread(trnsdat, buffer, sizeof buffer, 4);
  } while (got < 0 && errno == EINTR);
  platform::CloseFile(trnsdat);
  if (got < 0) return false;  // opened but unreadable (a directory): no name
  // Cleared only after a good read, so a failure leaves the caller's string alone. A file of 4
  // bytes or fewer gives got = 0, an empty name and true.
  name->clear();
  // A line break would end the settings line: the name is its first line.
  for (ssize_t i = 0; i < got && buffer[i] != '\0' && buffer[i] != '\r' && buffer[i] != '\n'; ++i)
    name->push_back(buffer[i]);
  return true;
}

bool WriteFirstSettings(std::string_view mordir, std::string_view qrddir,
                        std::string_view budir) {
  using morvek::WriteSetting;
  namespace key = morvek::key;
  const std::string_view system = morvek::section::SYSTEM;
  if (!WriteSetting(system, key::MorvekDir, mordir) ||
      !WriteSetting(system, key::QRDDir, qrddir) || !WriteSetting(system, key::BUDir, budir))
    return false;
  std::string instruct = platform::GetPrivateProfileString(
      kVandrelSection, kVandrelPhone, kDefaultPhone, kTextRoom, kVandrelIni);
  if (!WriteSetting(system, key::PriPhone, instruct)) return false;
  std::string name;
  // Without a readable system.qrd the BBSName key is left as it was and the result is still true.
  if (ReadBbsName(qrddir, &name)) return WriteSetting(system, key::BBSName, name);
  return true;
}

}  // namespace install
