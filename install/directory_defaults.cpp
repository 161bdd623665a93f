#include "install/directory_defaults.h"

#include "install/install_globals.h"
#include "install/install_texts.h"
#include "platform/profile.h"

namespace install {

Directories DeriveDirectories(std::string_view data) {
  Directories d;
  d.qrddir = std::string(data);
  if (!d.qrddir.empty() && d.qrddir.back() == '\\') d.qrddir.pop_back();
  d.hardir = d.qrddir;
  size_t cnta = d.hardir.rfind('\\');
  if (cnta != std::string::npos && cnta >= 2) d.hardir.resize(cnta);
  d.mordir = d.hardir + "\\morvek";
  d.budir = d.qrddir + "\\backup";
  return d;
}

Directories DefaultDirectories() {
  return DeriveDirectories(platform::GetPrivateProfileString(
      kQuarnSection, kQuarnData, kDefaultData, kTextRoom, kQuarnIni));
}

}  // namespace install
