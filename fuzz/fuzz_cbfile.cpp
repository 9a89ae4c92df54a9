// Fuzz target: the chunked block file reader over arbitrary bytes. Opens the
// input, walks its blocks with GetBlockTag, StartBlock and SkipBlock, and
// reads values of every kind, chosen by the tag bytes, inside each block.

#include <cstddef>
#include <cstdint>

#include "files/ORV_CBFile.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"

namespace {

// Reads one value of the kind that selector names.
void ReadValue(ORV_CBFile& file, uint8_t selector) {
  uint8_t byte;
  int32_t integer;
  float real;
  double dbl;
  ORV_String text;
  ORV_Vector3 vector;
  ORV_Matrix4 matrix;
  ORV_Color3 colour;
  uint8_t raw[300];
  switch (selector % 14) {
    case 0: file.ReadByte(byte); break;
    case 1: file.ReadInt(integer); break;
    case 2: file.ReadFloat(real); break;
    case 3: file.ReadDouble(dbl); break;
    case 4: file.ReadString(text); break;
    case 5: file.ReadVector(vector); break;
    case 6: file.ReadMatrix(matrix); break;
    case 7: file.ReadColor(colour); break;
    case 8: file.Read(raw, selector); break;
    case 9: file.NullRead(selector); break;
    case 10: file.NullReadString(); break;
    case 11: file.NullReadMatrix(); break;
    case 12: file.NullReadColor(); break;
    default: file.NullReadDouble(); break;
  }
}

void Walk(ORV_CBFile& file, int depth, int& budget) {
  while (budget-- > 0) {
    ORV_String tag = file.GetBlockTag();
    if (tag.Length() != 4) {
      // Not at a block: read a few values, then look again.
      for (int i = 0; i < 4 && budget-- > 0; ++i) ReadValue(file, static_cast<uint8_t>(budget * 7 + i));
      if (file.GetBlockTag().Length() != 4) return;
      continue;
    }
    const uint8_t choice = static_cast<uint8_t>(tag[3]);
    if (choice & 1) {
      if (!file.SkipBlock(tag.GetText())) return;
      continue;
    }
    if (!file.StartBlock(tag.GetText())) return;
    for (int i = 0; i < 3; ++i) ReadValue(file, static_cast<uint8_t>(tag[i]));
    if (depth < ORV_CBFILE_MAXDEPTH) Walk(file, depth + 1, budget);
    file.CloseBlock();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ORV_CBFile file;
  if (!file.OpenMemory(data, size)) return 0;
  (void)file.GetVersion();
  int budget = 2000;
  Walk(file, 1, budget);
  file.Close();
  return 0;
}
