// morvek-install: the installer. It reads morvek.z from the current directory or from
// beside itself.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "install/install_texts.h"
#include "install/installer_app.h"
#include "platform/command_line.h"
#include "platform/version.h"

namespace {

constexpr platform::Option kOptions[] = {
    {"--help", "-h", nullptr, nullptr, platform::kSwitch, "show this text and end"},
    {"--version", nullptr, nullptr, nullptr, platform::kSwitch,
     "show the program's name and version and end"},
};

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// True when the option (either spelling) is among the arguments; every other argument
// goes to the toolkit as before.
bool Given(int argc, char** argv, const platform::Option& option) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], option.name) == 0 ||
        (option.alias && std::strcmp(argv[i], option.alias) == 0))
      return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Both answer without a display.
  if (Given(argc, argv, kOptions[0])) {
    std::fputs(install::kUsage, stdout);
    platform::PrintOptions(stdout, kOptions);
    return 0;
  }
  if (Given(argc, argv, kOptions[1])) {
    platform::PrintVersion("morvek-install", stdout);
    return 0;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr, "morvek-install: %s (no display)\n",
                 std::string(install::kCannotStart).c_str());
    return 1;
  }
  QApplication app(argc, argv);
  return install::RunInstaller(app);
}
