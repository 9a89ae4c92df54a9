// Reading and writing the two forms of a glTF file: what is written reads
// back the same, and malformed containers, JSON and buffer references give
// a clear false, never a crash or an out-of-bounds read.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/GltfDocument.h"
#include "host/GltfFinish.h"
#include "tests/support/HostSceneTest.h"

namespace fs = std::filesystem;

namespace {

using GltfDocumentTest = HostSceneDirTest;

// Appends the value lowest byte first, the order a glTF container uses, so 2 becomes the bytes 2,
// 0, 0, 0 whatever the byte order of the machine.
void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFFu);
}

// A container of a JSON chunk and a BIN chunk with the lengths given.
std::string Glb(const std::string& json, const std::string& bin, uint32_t declaredTotal = 0, uint32_t declaredJson = 0,
                uint32_t declaredBin = 0) {
  std::string out;
  // The true length is the 12-byte header, then 8 bytes of chunk header and the data for each
  // chunk. The 27-byte JSON used below gives 47, and a BIN chunk of "abcd" adds 12 more. An empty
  // bin leaves the whole chunk out.
  const uint32_t total = uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size()));
  PutU32(out, 0x46546C67);
  PutU32(out, 2);
  // Zero means the true length here and for the two chunk lengths, so a caller can falsify one
  // field and leave the others right.
  PutU32(out, declaredTotal ? declaredTotal : total);
  PutU32(out, declaredJson ? declaredJson : uint32_t(json.size()));
  PutU32(out, 0x4E4F534A);
  out += json;
  if (!bin.empty()) {
    PutU32(out, declaredBin ? declaredBin : uint32_t(bin.size()));
    PutU32(out, 0x004E4942);
    out += bin;
  }
  return out;
}

TEST_F(GltfDocumentTest, BothFormsReadBackWhatWasWritten) {
  for (const char* name : {"a.glb", "a.gltf"}) {
    GltfDocument doc;
    doc.glb = std::string(name) == "a.glb";
    // A .gltf keeps its bytes in a second file that the buffer's uri has to name. A .glb carries
    // them itself, so its buffer must have no uri.
    doc.binUri = doc.glb ? "" : "a.bin";
    doc.json = {{"asset", {{"version", "2.0"}}}, {"buffers", {{{"uri", "a.bin"}}}}};
    if (doc.glb) doc.json["buffers"][0].erase("uri");
    doc.bin = {1, 2, 3, 4, 5};  // not a multiple of four: the container pads it
    std::string err;
    ASSERT_TRUE(WriteGltfDocument(dir / name, doc, err)) << err;
    GltfDocument back;
    ASSERT_TRUE(ReadGltfDocument(dir / name, back, err)) << name << ": " << err;
    EXPECT_EQ(back.glb, doc.glb);
    // The JSON above sets no byteLength, so the writer has to fill it in, with the 5 real bytes
    // and not the padded size.
    EXPECT_EQ(back.json["buffers"][0]["byteLength"], 5);
    // Bytes read from a container may include the padding, so only the first five are compared.
    ASSERT_GE(back.bin.size(), 5u);
    EXPECT_EQ(std::vector<uint8_t>(back.bin.begin(), back.bin.begin() + 5), doc.bin);
    if (doc.glb) {
      EXPECT_EQ(fs::file_size(dir / name) % 4, 0u);
    }
  }
}

TEST_F(GltfDocumentTest, MalformedFilesAreRefused) {
  const std::string json = "{\"asset\":{\"version\":\"2.0\"}}";
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case breaks one thing. Ten bytes end inside the 12-byte header, the 4000s each overstate
  // a single length, and the array is valid JSON with the wrong top-level type.
  const Case cases[] = {
      {"empty", ""},
      {"truncated header", Glb(json, "").substr(0, 10)},
      {"total beyond the file", Glb(json, "", 4000)},
      {"JSON chunk beyond the file", Glb(json, "", 0, 4000)},
      {"BIN chunk beyond the file", Glb(json, "abcd", 0, 0, 4000)},
      {"JSON chunk not JSON", Glb("{{{{", "")},
      {"JSON not an object", "[1, 2, 3]"},
      {"buffer in another folder", "{\"buffers\":[{\"byteLength\":4,\"uri\":\"../secret.bin\"}]}"},
      {"buffer file missing", "{\"buffers\":[{\"byteLength\":4,\"uri\":\"missing.bin\"}]}"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "bad.gltf";
    // Opening truncates the file left by the case before, and the temporary stream closes at the
    // end of the statement, so the bytes are on disk before the read.
    std::ofstream(file, std::ios::binary) << c.bytes;
    GltfDocument doc;
    std::string err;
    EXPECT_FALSE(ReadGltfDocument(file, doc, err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
}

// Completion never reads outside the buffer, whatever the accessors claim.
TEST_F(GltfDocumentTest, ColoursOutsideTheBufferAreLeftAlone) {
  GltfDocument doc;
  doc.glb = true;
  doc.bin.assign(32, 0);
  // A VEC4 of floats takes 16 bytes. Accessor 0 claims 16000 bytes from a view of 32. Accessor 1
  // needs 32, which its view claims to hold, but from offset 16 the buffer has only 16 left. The
  // last two primitives give a string for an index and an index past the two accessors.
  doc.json = nlohmann::json::parse(R"({
    "accessors":[{"bufferView":0,"componentType":5126,"count":1000,"type":"VEC4"},
                 {"bufferView":1,"componentType":5126,"count":2,"type":"VEC4"}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":32},
                   {"buffer":0,"byteOffset":16,"byteLength":4000}],
    "meshes":[{"primitives":[{"attributes":{"COLOR_0":0}},{"attributes":{"COLOR_0":1}},
                             {"attributes":{"COLOR_0":"x"}},{"attributes":{"COLOR_0":7}}]}],
    "materials":[{"emissiveFactor":[3,1,0],"extensions":"not an object"},{"emissiveFactor":"bright"}]})");
  std::string err;
  // Unusable colours are passed over and do not make the whole call fail.
  ASSERT_TRUE(FinishGltfDocument(doc, dir, GltfFinishOptions(), err)) << err;
  for (const nlohmann::json& p : doc.json["meshes"][0]["primitives"])
    EXPECT_FALSE(p["attributes"].contains(kRadianceAttribute)) << p.dump();
  EXPECT_EQ(doc.bin.size(), 32u);
  EXPECT_EQ(doc.json["materials"][0]["emissiveFactor"], nlohmann::json({3, 1, 0}));
}

}  // namespace
