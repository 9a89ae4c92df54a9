// orvane-icon SIZE FILE.png: writes the program's icon at SIZE pixels (the
// build makes the installed icons with it).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/orvane/ORV_GuiIcon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvane-icon SIZE FILE.png\n");
    return 1;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "orvane-icon: the size must lie between 16 and 1024\n");
    return 1;
  }
  if (!Orv_GuiIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "orvane-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
