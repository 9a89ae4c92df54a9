#pragma once
// Helpers for the chunked block file tests: a scratch directory per test,
// whole-file reads, and little-endian byte builders for hand-made files.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace cbtest {

using Bytes = std::vector<uint8_t>;

// The scratch folder of the shared test support.
using orv_test::ScratchDir;

inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

inline void PutBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A block: tag, size of content, content.
inline Bytes Block(const char* tag, const Bytes& content) {
  Bytes b;
  PutTag(b, tag);
  Put32(b, static_cast<uint32_t>(content.size()));
  PutBytes(b, content);
  return b;
}

// An uncompressed chunk holding data.
inline Bytes RawChunk(const Bytes& data) {
  Bytes b;
  Put32(b, static_cast<uint32_t>(data.size()));
  Put32(b, static_cast<uint32_t>(data.size()));
  PutBytes(b, data);
  return b;
}

// The zlib stream that compress() makes of data at its default level.
inline Bytes Compressed(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
  out.resize(size);
  return out;
}

// A compressed chunk of data with the given stated unpacked size.
inline Bytes PackedChunk(const Bytes& data, uint32_t statedSize) {
  Bytes stream = Compressed(data);
  Bytes b;
  Put32(b, statedSize);
  Put32(b, static_cast<uint32_t>(stream.size()));
  PutBytes(b, stream);
  return b;
}

inline Bytes Ints(std::initializer_list<int32_t> values) {
  Bytes b;
  for (int32_t v : values) Put32(b, static_cast<uint32_t>(v));
  return b;
}

// The outer block with its version record and the given further content.
inline Bytes File(int32_t version, const Bytes& content, int32_t one = 1) {
  Bytes inner = RawChunk(Ints({version, one}));
  PutBytes(inner, content);
  return Block("FBCB", inner);
}

}  // namespace cbtest
