/*
 * Derives all four defaults from one string without looking at the disk. The order counts: mordir
 * builds on hardir after its cut, budir on the uncut qrddir.
 */
#include "install/directory_defaults.h"

#include "install/install_globals.h"
#include "install/install_texts.h"
#include "platform/path_join.h"
#include "platform/profile.h"

namespace install {

Directories DeriveDirectories(std::string_view data) {
  Directories d;
  d.qrddir = std::string(data);
  // One trailing separator goes; a DOS path is not cut before its drive ("c:").
  char sep = platform::PathSeparator(d.qrddir);
  if (d.qrddir.size() > 1 && d.qrddir.back() == sep) d.qrddir.pop_back();
  d.hardir = d.qrddir;
  size_t cnta = d.hardir.rfind(sep);
  // With a slash as separator, /srv/data gives /srv, but /data has its only one at index 0 and
  // stays whole, since cutting there would leave hardir empty.
  if (cnta != std::string::npos && cnta >= (sep == '\\' ? 2u : 1u)) d.hardir.resize(cnta);
  d.mordir = platform::JoinPath(d.hardir, "morvek");
  d.budir = platform::JoinPath(d.qrddir, "backup");
  return d;
}

Directories DefaultDirectories() {
  return DeriveDirectories(platform::GetPrivateProfileString(
      kQuarnSection, kQuarnData, kDefaultData, kTextRoom, kQuarnIni));
}

}  // namespace install
