/*
 * Converts float bitmaps to Radiance RGBE bytes in memory and reads such files back into bitmaps.
 * Both directions rest on one pair of pixel conversions, with a run-length coder per channel on
 * the writing side and a scanline decoder on the reading side. The reader consumes the file
 * strictly forward: signature, header lines up to the blank one, resolution line, then scanlines,
 * each starting where the last one ended. A failure anywhere ends the read with a message and
 * leaves the caller's bitmap untouched.
 */
#include "host/RgbeFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "host/Bitmap.h"
#include "host/StdioFile.h"

namespace {

// Run-length scanlines hold widths in this range; others are written flat.
constexpr int kMinRleWidth = 8;
constexpr int kMaxRleWidth = 0x7fff;
constexpr size_t kMaxHeaderLine = 512;
constexpr int kMaxHeaderLines = 256;
constexpr long long kMaxSide = 1 << 20;

// One channel of a scanline: runs of 3 or more equal bytes as (128 + n, byte),
// the rest as literal stretches (n, n bytes); n is at most 127 for a run and
// 128 for a literal stretch.
void PutRleChannel(std::vector<unsigned char>& out, const unsigned char* data, int n) {
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 127 && data[i + run] == data[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<unsigned char>(128 + run));
      out.push_back(data[i]);
      i += run;
      continue;
    }
    int start = i;
    while (i < n && i - start < 128) {
      // Stops ahead of three equal bytes so that the outer loop codes them as a run. This cannot
      // happen on the first byte, where run was below 3, so no stretch has length 0, which the
      // reader refuses. For example 5 5 7 7 7 becomes 2 5 5, then 131 7.
      if (i + 2 < n && data[i] == data[i + 1] && data[i] == data[i + 2]) break;
      ++i;
    }
    out.push_back(static_cast<unsigned char>(i - start));
    out.insert(out.end(), data + start, data + i);
  }
}

// Reads one header line (without its newline); false at end of file or when
// the line is longer than the format's headers ever are.
bool GetLine(FILE* f, std::string& line) {
  line.clear();
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c == '\n') return true;
    if (line.size() >= kMaxHeaderLine) return false;
    line.push_back(char(c));
  }
  return false;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// One scanline into width RGBE pixels; false for a truncated or corrupt line.
bool ReadScanline(FILE* f, int width, unsigned char* line) {
  unsigned char head[4];
  if (std::fread(head, 1, 4, f) != 4) return false;
  // A new-style line opens with 2, 2 and the width in two bytes, high byte first. Without that
  // mark these four bytes are already the first flat pixel, which is why px below starts from
  // them.
  bool rle = width >= kMinRleWidth && width <= kMaxRleWidth && head[0] == 2 && head[1] == 2 && !(head[2] & 0x80);
  if (rle) {
    if (((head[2] << 8) | head[3]) != width) return false;
    for (int c = 0; c < 4; ++c) {
      for (int x = 0; x < width;) {
        int count = std::fgetc(f);
        if (count == EOF || count == 0) return false;
        // Exactly 128 is still a literal stretch; runs start at 129. Either kind must end within
        // its channel, or it would write past the line.
        if (count > 128) {
          count -= 128;
          int value = std::fgetc(f);
          if (value == EOF || x + count > width) return false;
          for (int k = 0; k < count; ++k) line[size_t(x++) * 4 + size_t(c)] = static_cast<unsigned char>(value);
        } else {
          if (x + count > width) return false;
          for (int k = 0; k < count; ++k) {
            int value = std::fgetc(f);
            if (value == EOF) return false;
            line[size_t(x++) * 4 + size_t(c)] = static_cast<unsigned char>(value);
          }
        }
      }
    }
    return true;
  }
  // Flat pixels, possibly with old-style runs: (1, 1, 1, n) repeats the
  // previous pixel n times, shifted 8 bits more for each consecutive run.
  int x = 0, shift = 0;
  unsigned char px[4] = {head[0], head[1], head[2], head[3]};
  for (bool first = true;; first = false) {
    if (!first && std::fread(px, 1, 4, f) != 4) return false;
    if (px[0] == 1 && px[1] == 1 && px[2] == 1) {
      // A repeat needs a pixel before it, and at most three repeats may follow each other (shifts
      // 0, 8 and 16). For example (1, 1, 1, 4) then (1, 1, 1, 1) adds 4 + 256 = 260 pixels.
      if (x == 0 || shift > 16) return false;
      long long count = (long long)px[3] << shift;
      if (x + count > width) return false;
      for (long long k = 0; k < count; ++k, ++x) std::memcpy(line + size_t(x) * 4, line + size_t(x - 1) * 4, 4);
      shift += 8;
    } else {
      std::memcpy(line + size_t(x) * 4, px, 4);
      ++x;
      shift = 0;
    }
    if (x >= width) return true;
  }
}

}  // namespace

void FloatToRgbe(float r, float g, float b, unsigned char rgbe[4]) {
  auto clean = [](float v) { return v > 0.0f ? std::min(v, std::numeric_limits<float>::max()) : 0.0f; };
  r = clean(r);
  g = clean(g);
  b = clean(b);
  float m = std::max({r, g, b});
  // Exponent byte 0 is kept for black. From 1e-32 up, e is at least -106 and the byte at least 22,
  // so no other colour can collide with it.
  if (m < 1e-32f) {
    rgbe[0] = rgbe[1] = rgbe[2] = rgbe[3] = 0;
    return;
  }
  int e = 0;
  std::frexp(m, &e);  // m = f * 2^e with f in [0.5, 1)
  if (e > 127) {      // beyond the exponent byte: the largest value
    e = 127;
    // At this cap the scaled mantissa is exactly 255 and the exponent byte 255; an e of 128 would
    // wrap that byte to 0, which reads as black.
    float top = std::ldexp(255.0f / 256.0f, 127);
    r = std::min(r, top);
    g = std::min(g, top);
    b = std::min(b, top);
  }
  // Brings the largest part to 128 or more, below 256. For example (1, 0.5, 0.25) has e = 1 and
  // scale 128, giving bytes 128, 64, 32, 129.
  float scale = std::ldexp(256.0f, -e);
  rgbe[0] = static_cast<unsigned char>(std::min(255.0f, r * scale));
  rgbe[1] = static_cast<unsigned char>(std::min(255.0f, g * scale));
  rgbe[2] = static_cast<unsigned char>(std::min(255.0f, b * scale));
  rgbe[3] = static_cast<unsigned char>(e + 128);
}

void RgbeToFloat(const unsigned char rgbe[4], float& r, float& g, float& b) {
  if (rgbe[3] == 0) {
    r = g = b = 0.0f;
    return;
  }
  // The middle of each mantissa step, as the encoding truncates; a zero
  // mantissa stays zero.
  float scale = std::ldexp(1.0f, int(rgbe[3]) - 128 - 8);
  // Bytes 128, 64, 32, 129 have scale 1/128 and come back as about 1.004, 0.504 and 0.254.
  auto value = [scale](unsigned char m) { return m ? (float(m) + 0.5f) * scale : 0.0f; };
  r = value(rgbe[0]);
  g = value(rgbe[1]);
  b = value(rgbe[2]);
}

void EncodeRgbe(const Bitmap& bitmap, bool rle, std::vector<unsigned char>& out) {
  const int w = bitmap.Width(), h = bitmap.Height();
  const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nSOFTWARE=Orvane\n\n-Y " + std::to_string(h) + " +X " +
                             std::to_string(w) + "\n";
  out.assign(header.begin(), header.end());
  // Widths outside the range are written flat even when rle is set, since the reader expects no
  // run-length mark there.
  const bool runs = rle && w >= kMinRleWidth && w <= kMaxRleWidth;
  const std::vector<float>& px = bitmap.Pixels();
  std::vector<unsigned char> line(static_cast<size_t>(w) * 4), channel(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      FloatToRgbe(p[0], p[1], p[2], &line[size_t(x) * 4]);
    }
    if (!runs) {
      // Flat pixels cannot be mistaken for a run-length mark or an old-style repeat: FloatToRgbe
      // gives either four zeros or at least one mantissa of 128 or more.
      out.insert(out.end(), line.begin(), line.end());
      continue;
    }
    out.insert(out.end(), {2, 2, static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w & 0xff)});
    // The channels follow one another, each coded on its own, so runs do not cross from one into
    // the next.
    for (int c = 0; c < 4; ++c) {
      for (int x = 0; x < w; ++x) channel[size_t(x)] = line[size_t(x) * 4 + size_t(c)];
      PutRleChannel(out, channel.data(), w);
    }
  }
}

bool ReadRgbeFile(const std::string& path, Bitmap& bitmap, std::string& error) {
  StdioFile f;
  if (!f.Open(path, "rb", error)) return false;
  std::string line;
  if (!GetLine(f.Get(), line) || !StartsWith(line, "#?")) {
    error = "not a Radiance HDR file";
    return false;
  }
  double exposure = 1.0;
  for (int n = 0;; ++n) {
    if (n > kMaxHeaderLines || !GetLine(f.Get(), line)) {
      error = "the header is malformed";
      return false;
    }
    if (line.empty()) break;
    if (StartsWith(line, "FORMAT=") && line != "FORMAT=32-bit_rle_rgbe") {
      error = "unsupported pixel format \"" + line.substr(7, 64) + "\"";
      return false;
    }
    if (StartsWith(line, "EXPOSURE=")) {
      double e = std::strtod(line.c_str() + 9, nullptr);
      // Several EXPOSURE lines multiply together. Text that is no number parses as 0 and is
      // ignored, as are negative and non-finite values.
      if (e > 0.0 && std::isfinite(e)) exposure *= e;
    }
  }
  char ySign = 0;
  long long h = 0, w = 0;
  char extra = 0;
  // The final %c catches text after the width: a fourth match makes the count differ from 3 and
  // the line is refused.
  if (!GetLine(f.Get(), line) || std::sscanf(line.c_str(), "%cY %lld +X %lld %c", &ySign, &h, &w, &extra) != 3 ||
      (ySign != '-' && ySign != '+')) {
    error = "unsupported or malformed resolution line (only \"-Y height +X width\" and \"+Y height +X width\")";
    return false;
  }
  // The sides are checked first, so the product is at most 2^40 and cannot overflow.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > Bitmap::kMaxPixels) {
    error = "the image is empty or too large";
    return false;
  }
  // Decoding goes into a local bitmap that is moved to the caller's only after the last scanline.
  Bitmap out;
  if (!out.Resize(int(w), int(h))) {
    error = "the image is too large";
    return false;
  }
  std::vector<unsigned char> scan(size_t(w) * 4);
  float* dst = out.Data();
  const float inv = float(1.0 / exposure);
  for (long long row = 0; row < h; ++row) {
    if (!ReadScanline(f.Get(), int(w), scan.data())) {
      error = "the pixel data is truncated or corrupt (scanline " + std::to_string(row) + ")";
      return false;
    }
    // A +Y file starts with the bottom row: with h = 480, row 0 goes to y = 479.
    long long y = ySign == '-' ? row : h - 1 - row;
    float* p = dst + size_t(y) * size_t(w) * 4;
    for (long long x = 0; x < w; ++x, p += 4) {
      RgbeToFloat(&scan[size_t(x) * 4], p[0], p[1], p[2]);
      p[0] *= inv;
      p[1] *= inv;
      p[2] *= inv;
      p[3] = 1.0f;
    }
  }
  bitmap = std::move(out);
  return true;
}
