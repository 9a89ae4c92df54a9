// Writes sample setup archives into the folder given: one of a compressed
// and a raw entry, one of a single empty entry.

#include <cstdio>
#include <string>
#include <vector>

#include "installer/ORV_ArchiveWriter.h"

namespace {

void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_setuparchive FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  const std::string text(600, 't');
  std::vector<unsigned char> two, one;
  Orv_AppendArchiveRecord(two, "readme.txt", "%p\\orvane\\readme.txt", 0,
                          std::vector<unsigned char>(text.begin(), text.end()));
  Orv_AppendArchiveRecord(two, "setup.dat", "%p\\orvane\\setup.dat", 2, {0xff, 0xd8, 0xff, 0xe0});
  Orv_AppendArchiveRecord(one, "empty.txt", "%p/empty.txt", 1, {});
  Write(folder + "/two-entries.arch", two);
  Write(folder + "/one-empty.arch", one);
  return 0;
}
