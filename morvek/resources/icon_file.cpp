// Writes the program's icon MORVEK1 as a PNG file for the desktop entry (a build tool):
//   morvek-icon-file OUT.png SIZE
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "morvek/resources/resources.h"
#include "ui/icons.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fputs("usage: morvek-icon-file OUT.png SIZE\n", stderr);
    return 2;
  }
  QGuiApplication app(argc, argv);
  morvek::RegisterMorvekIcons();
  if (!ui::IconPixmap("MORVEK1", std::atoi(argv[2])).save(argv[1], "PNG")) {
    std::fprintf(stderr, "morvek-icon-file: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
