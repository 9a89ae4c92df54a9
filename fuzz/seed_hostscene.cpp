// Writes sample scene files for fuzz_hostscene: the Cornell box, and an
// empty scene, into the directory given as the argument.

#include <cstdio>
#include <string>

#include "host/CornellBox.h"
#include "host/Interface.h"
#include "host/SceneFile.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: seed_hostscene DIR\n");
    return 1;
  }
  std::string dir = argv[1], error;
  Interface* ip = GetCOREInterface();
  ip->Reset();
  if (!SaveSceneFile(dir + "/empty.orvscene", ip, error)) return 1;
  BuildCornellBox(ip);
  if (!SaveSceneFile(dir + "/cornell.orvscene", ip, error)) return 1;
  return 0;
}
