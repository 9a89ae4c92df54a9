/*
 * Grows a byte vector owned by the caller into a setup archive, without touching a file. For a
 * program that carries its files, the vector is padded first and the records are then appended to
 * it; a loose archive starts from an empty vector and takes records alone. A record passes its
 * checks before its first byte is appended, so a refusal leaves the archive as it was.
 */
#include "installer/ORV_ArchiveWriter.h"

#include <zlib.h>

#include "installer/ORV_Archive.h"

namespace {

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Lowest byte first, whatever the machine's own order: 102400 (0x00019000) becomes 00 90 01 00.
void PutLittleEndian32(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A length byte (counting the terminating zero), the text and the zero.
void PutText(std::vector<unsigned char>& out, const std::string& text) {
  out.push_back(static_cast<unsigned char>(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// 254 bytes and the zero make 255, the most a length byte can hold; with 255 bytes the count would
// wrap to 0.
bool FitsLengthByte(const std::string& text) { return text.size() <= 254 && text.find('\0') == std::string::npos; }

}  // namespace

bool Orv_PadProgram(std::vector<unsigned char>& program, std::string* why) {
  if (program.size() > static_cast<size_t>(ORV_ARCHIVE_OFFSET))
    return Fail(why, "the program is " + std::to_string(program.size()) + " bytes, more than the " +
                         std::to_string(ORV_ARCHIVE_OFFSET) + " at which its archive begins");
  program.resize(static_cast<size_t>(ORV_ARCHIVE_OFFSET), 0);
  return true;
}

bool Orv_AppendArchiveRecord(std::vector<unsigned char>& archive, const std::string& name,
                             const std::string& destination, uint32_t flags, const std::vector<unsigned char>& data,
                             std::string* why) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return Fail(why, "\"" + name + "\" is not a plain file name");
  if (!FitsLengthByte(name) || !FitsLengthByte(destination))
    return Fail(why, "the name or destination of \"" + name + "\" is longer than 254 bytes or holds a zero byte");
  if (data.size() > ORV_ARCHIVE_MAXENTRYSIZE) return Fail(why, "\"" + name + "\" is larger than 1 GiB");

  // compressBound is zlib's upper limit for this input, so compress2 does not run out of room even
  // when the data grows.
  std::vector<unsigned char> stream(compressBound(data.size()));
  uLongf streamSize = stream.size();
  // The comparison is strict: 100 bytes that pack to 100 are stored as they are. Empty data is
  // stored so too, with both sizes 0.
  const bool packed = compress2(stream.data(), &streamSize, data.data(), data.size(), Z_BEST_COMPRESSION) == Z_OK &&
                      streamSize < data.size();
  const std::vector<unsigned char>& block = packed ? stream : data;
  const size_t blockSize = packed ? streamSize : data.size();

  PutLittleEndian32(archive, static_cast<uint32_t>(data.size()));
  PutLittleEndian32(archive, static_cast<uint32_t>(blockSize));
  PutLittleEndian32(archive, flags);
  PutText(archive, name);
  PutText(archive, destination);
  // Only blockSize bytes are taken, because stream keeps its full compressBound length after
  // packing.
  archive.insert(archive.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(blockSize));
  return true;
}
