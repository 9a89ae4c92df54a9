/*
 * Reads a glTF file into its JSON and first buffer and writes the pair back. The signature in the
 * first four bytes, not the file extension, chooses between container and text, and the form found
 * is remembered for writing. Container lengths are checked against the declared total before the
 * bytes they cover are touched. Failures come back as false with a message, and file access is
 * limited to the given path and a plainly named buffer file beside it.
 */
#include "host/GltfDocument.h"

#include <cstring>
#include <fstream>

#include "host/ReadWholeFile.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;

// Reads little-endian whatever the machine's byte order. The caller must make sure that four bytes
// exist at this offset.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFFu);
}

bool ParseJson(const char* begin, const char* end, nlohmann::json& json, std::string& error) {
  // The last argument turns parse exceptions off, so bad text gives a discarded value instead.
  // Requiring an object at the root lets callers look up keys without a further check.
  json = nlohmann::json::parse(begin, end, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "the glTF JSON is malformed";
    return false;
  }
  return true;
}

// The chunks of a binary container: the JSON text and, if present, the BIN
// chunk's bytes.
bool SplitGlb(const std::vector<uint8_t>& file, nlohmann::json& json, std::vector<uint8_t>* bin, std::string& error) {
  // Set in advance for the plain returns below; ParseJson replaces it with its own message.
  // Success does not clear it, so only the return value tells the outcome.
  error = "the binary glTF container is malformed";
  // Twenty bytes are the 12-byte file header and the 8-byte header of the first chunk, which must
  // be the JSON.
  if (file.size() < 20 || U32At(file, 0) != kGlbMagic || U32At(file, 4) != 2) return false;
  const size_t total = U32At(file, 8);
  // The lower bound keeps total - 20 from wrapping below. Bytes past the declared total are
  // ignored.
  if (total > file.size() || total < 20) return false;
  const size_t jsonLength = U32At(file, 12);
  if (U32At(file, 16) != kJsonChunk || jsonLength > total - 20) return false;
  const char* text = reinterpret_cast<const char*>(file.data()) + 20;
  if (!ParseJson(text, text + jsonLength, json, error)) return false;
  size_t at = 20 + jsonLength;
  // A null bin means that only the JSON is wanted. The chunk header must fit first: with total 40
  // and 12 bytes of JSON, at is 32 and the 8 bytes left hold a header but no data.
  if (bin && total - at >= 8 && U32At(file, at + 4) == kBinChunk) {
    const size_t binLength = U32At(file, at);
    if (binLength > total - at - 8) return false;
    bin->assign(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + binLength));
  }
  return true;
}

bool IsGlb(const std::vector<uint8_t>& file) { return file.size() >= 4 && U32At(file, 0) == kGlbMagic; }

// A buffer uri this reader follows: a plain file name in the same folder.
bool IsPlainFileName(const std::string& uri) {
  // A percent sign is refused because escapes are not decoded here; separators and dot names would
  // lead out of the folder.
  return !uri.empty() && uri.rfind("data:", 0) != 0 && uri.find_first_of("/\\:%") == std::string::npos && uri != "." &&
         uri != "..";
}

bool WriteAll(const fs::path& path, const char* data, size_t size, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(data, std::streamsize(size));
  // Closing flushes the stream, so a write that fails only then, as on a full disk, is still
  // caught by the test below.
  if (out) out.close();
  if (!out) {
    error = "cannot write " + path.filename().string();
    return false;
  }
  return true;
}

}  // namespace

bool ReadGltfJson(const fs::path& path, nlohmann::json& json, std::string& error) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path.string(), file, kMaxGltfBytes, error)) return false;
  if (IsGlb(file)) return SplitGlb(file, json, nullptr, error);
  const char* text = reinterpret_cast<const char*>(file.data());
  return ParseJson(text, text + file.size(), json, error);
}

bool ReadGltfDocument(const fs::path& path, GltfDocument& doc, std::string& error) {
  // Clears what an earlier read left, so a reused document cannot keep an old buffer or uri.
  doc = GltfDocument();
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path.string(), file, kMaxGltfBytes, error)) return false;
  doc.glb = IsGlb(file);
  if (doc.glb) return SplitGlb(file, doc.json, &doc.bin, error);
  const char* text = reinterpret_cast<const char*>(file.data());
  if (!ParseJson(text, text + file.size(), doc.json, error)) return false;
  const nlohmann::json* buffers = doc.json.contains("buffers") ? &doc.json["buffers"] : nullptr;
  // A file without a buffer to load is still a success, with bin left empty.
  if (!buffers || !buffers->is_array() || buffers->empty() || !(*buffers)[0].is_object()) return true;
  const nlohmann::json& first = (*buffers)[0];
  if (!first.contains("uri") || !first["uri"].is_string()) return true;
  const std::string uri = first["uri"].get<std::string>();
  if (!IsPlainFileName(uri)) {
    error = "the glTF buffer is not in a file beside it";
    return false;
  }
  doc.binUri = uri;
  return ReadWholeFile((path.parent_path() / uri).string(), doc.bin, kMaxGltfBytes, error);
}

bool WriteGltfDocument(const fs::path& path, GltfDocument& doc, std::string& error) {
  if (!doc.bin.empty()) {
    nlohmann::json& buffers = doc.json["buffers"];
    if (!buffers.is_array() || buffers.empty()) buffers = nlohmann::json::array({nlohmann::json::object()});
    if (!buffers[0].is_object()) buffers[0] = nlohmann::json::object();
    // This is the length before padding: 5 bytes are recorded as 5, though the container's chunk
    // holds 8.
    buffers[0]["byteLength"] = doc.bin.size();
  }
  std::string text = doc.json.dump();
  if (!doc.glb) {
    // The buffer goes first, so if it fails the JSON that describes it is not written.
    if (!doc.binUri.empty() && !WriteAll(path.parent_path() / doc.binUri, reinterpret_cast<const char*>(doc.bin.data()),
                                         doc.bin.size(), error))
      return false;
    return WriteAll(path, text.data(), text.size(), error);
  }
  // Chunks are padded to four bytes: JSON with spaces, BIN with zeros.
  while (text.size() % 4) text += ' ';
  std::string binChunk(doc.bin.begin(), doc.bin.end());
  while (binChunk.size() % 4) binChunk += '\0';
  // File header, JSON chunk and optional BIN chunk: 16 bytes of JSON and 8 of data give 12 + 8 +
  // 16 + 8 + 8 = 52.
  const size_t total = 12 + 8 + text.size() + (binChunk.empty() ? 0 : 8 + binChunk.size());
  // This limit also guarantees that the lengths below fit in 32 bits.
  if (total > kMaxGltfBytes) {
    error = "the binary glTF file would be too large";
    return false;
  }
  std::string out;
  out.reserve(total);
  PutU32(out, kGlbMagic);
  PutU32(out, 2);
  PutU32(out, uint32_t(total));
  PutU32(out, uint32_t(text.size()));
  PutU32(out, kJsonChunk);
  out += text;
  if (!binChunk.empty()) {
    PutU32(out, uint32_t(binChunk.size()));
    PutU32(out, kBinChunk);
    out += binChunk;
  }
  return WriteAll(path, out.data(), out.size(), error);
}
