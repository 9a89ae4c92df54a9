// Writes a few valid chunked block files into the directory given as the only
// argument: seeds for fuzz_cbfile.

#include <cstdio>
#include <string>
#include <vector>

#include "files/ORV_CBFile.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"

namespace {

// The buffer sizes used by main are 100000, 32 and 7: one larger than all the data written, two
// smaller than the 300-byte and 600-byte payloads, and the last smaller even than one double.
bool WriteSeed(const std::string& path, int bufferSize, int variant) {
  ORV_CBFile f;
  if (!f.Open(path.c_str(), ORV_CBFILE_WRITE, bufferSize, 117)) return false;
  std::vector<unsigned char> zeros(600, 0), ramp(300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<unsigned char>(i * 37);
  // The tags steer fuzz_cbfile: an odd fourth character makes it skip the block ('a' is 97), an
  // even one makes it enter ('b' is 98). In an entered block the first three characters pick the
  // reads, as 'S' = 83 gives 83 % 14 = 13.
  f.StartBlock("VALa");
  f.WriteByte(1);
  f.WriteInt(-2);
  f.WriteDouble(3.5);
  f.WriteString("seed");
  f.CloseBlock();
  f.StartBlock("SKPb");
  f.WriteVector(ORV_Vector3(1, 2, 3));
  f.WriteColor(ORV_Color3(4, 5, 6));
  f.CloseBlock();
  f.StartBlock("NESt");
  f.WriteMatrix(ORV_Matrix4(true));
  f.StartBlock("KIDs");
  f.Write(zeros.data(), static_cast<int>(zeros.size()));
  // NESt, KIDs and DEEp are nested and still open when Close runs, unlike the two blocks before
  // them.
  f.StartBlock("DEEp");
  f.WriteBuffer(ramp.data(), static_cast<unsigned>(ramp.size()));
  if (variant) f.WriteBuffer(zeros.data(), static_cast<unsigned>(zeros.size()));
  return f.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_cbfile DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = WriteSeed(dir + "/seed_cbfile_1.orv", 100000, 0) && WriteSeed(dir + "/seed_cbfile_2.orv", 32, 1) &&
            WriteSeed(dir + "/seed_cbfile_3.orv", 7, 0);
  return ok ? 0 : 1;
}
