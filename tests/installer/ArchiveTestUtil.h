#pragma once
// Small helpers the setup-archive tests share: files as byte vectors, and a
// record laid out by hand so that tests can break it in chosen ways.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orv_test {

using Bytes = std::vector<unsigned char>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Put32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A record with the given fields exactly as written: lengths are the text
// sizes plus one and the texts end in a zero.
inline Bytes HandRecord(uint32_t unpacked, uint32_t stored, const std::string& name, const std::string& destination,
                        const Bytes& data) {
  Bytes out;
  Put32(out, unpacked);
  Put32(out, stored);
  Put32(out, 0);
  out.push_back(static_cast<unsigned char>(name.size() + 1));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  out.push_back(static_cast<unsigned char>(destination.size() + 1));
  out.insert(out.end(), destination.begin(), destination.end());
  out.push_back(0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Bytes that no zlib stream can shrink (a fixed pseudo-random sequence).
inline Bytes NoiseBytes(size_t size) {
  Bytes out(size);
  uint32_t state = 12345;
  for (unsigned char& byte : out) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(state >> 23);
  }
  return out;
}

}  // namespace orv_test
