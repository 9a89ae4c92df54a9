#include "host/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <ImfRgbaFile.h>
#include <png.h>

namespace fs = std::filesystem;

namespace {

constexpr long long kMaxPixels = 1LL << 27;

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

// A temporary name in the target's directory, renamed over the target on
// success and removed on failure.
class AtomicTarget {
 public:
  explicit AtomicTarget(const std::string& path) : m_Path(path), m_Temp(path + ".tmp~") {}
  ~AtomicTarget() {
    if (!m_Done) {
      std::error_code ec;
      fs::remove(m_Temp, ec);
    }
  }
  const std::string& Temp() const { return m_Temp; }
  bool Commit(std::string& error) {
    std::error_code ec;
    fs::rename(m_Temp, m_Path, ec);
    if (ec) {
      error = "cannot write \"" + m_Path + "\": " + ec.message();
      return false;
    }
    m_Done = true;
    return true;
  }

 private:
  std::string m_Path, m_Temp;
  bool m_Done = false;
};

unsigned char ToByte(float v, bool srgb) {
  v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
  if (srgb) v = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return static_cast<unsigned char>(std::lround(v * 255.0f));
}

void ToRGBE(float r, float g, float b, unsigned char out[4]) {
  float m = std::max({r, g, b});
  if (!(m > 1e-32f) || !std::isfinite(m)) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  int e;
  float f = std::frexp(m, &e) * 256.0f / m;
  out[0] = static_cast<unsigned char>(std::max(0.0f, r) * f);
  out[1] = static_cast<unsigned char>(std::max(0.0f, g) * f);
  out[2] = static_cast<unsigned char>(std::max(0.0f, b) * f);
  out[3] = static_cast<unsigned char>(e + 128);
}

// One scanline channel in the run-length form of the RGBE format.
void WriteRleChannel(FILE* f, const unsigned char* data, int n) {
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 127 && data[i + run] == data[i]) ++run;
    if (run >= 4) {
      std::fputc(128 + run, f);
      std::fputc(data[i], f);
      i += run;
      continue;
    }
    // A literal stretch up to the next run of four or more.
    int start = i, len = 0;
    while (i < n && len < 128) {
      int r = 1;
      while (i + r < n && r < 4 && data[i + r] == data[i]) ++r;
      if (r >= 4) break;
      ++i;
      ++len;
    }
    std::fputc(len, f);
    std::fwrite(data + start, 1, size_t(len), f);
  }
}

}  // namespace

bool Bitmap::Resize(int width, int height) {
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return false;
  m_Width = width;
  m_Height = height;
  m_Pixels.assign(size_t(width) * size_t(height) * 4, 0.0f);
  if (!m_Depth.empty()) m_Depth.assign(size_t(width) * size_t(height), 1e30f);
  return true;
}

AColor Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return AColor(0, 0, 0, 0);
  const float* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
  return AColor(p[0], p[1], p[2], p[3]);
}

void Bitmap::SetPixel(int x, int y, const AColor& c) {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
  float* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Bitmap::Fill(const AColor& c) {
  for (int y = 0; y < m_Height; ++y)
    for (int x = 0; x < m_Width; ++x) SetPixel(x, y, c);
}

void Bitmap::EnableDepth(bool on) {
  if (on)
    m_Depth.assign(size_t(m_Width) * size_t(m_Height), 1e30f);
  else
    m_Depth.clear();
}

float Bitmap::GetDepth(int x, int y) const {
  if (m_Depth.empty() || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return 1e30f;
  return m_Depth[size_t(y) * size_t(m_Width) + size_t(x)];
}

void Bitmap::SetDepth(int x, int y, float z) {
  if (m_Depth.empty() || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
  m_Depth[size_t(y) * size_t(m_Width) + size_t(x)] = z;
}

bool Bitmap::Save(const std::string& path, std::string& error) const {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return SavePNG(path, error);
  if (ext == ".exr") return SaveEXR(path, error);
  if (ext == ".hdr") return SaveHDR(path, error);
  error = "unknown image format \"" + ext + "\" (use .png, .exr or .hdr)";
  return false;
}

bool Bitmap::SavePNG(const std::string& path, std::string& error, bool srgb) const {
  if (Empty()) {
    error = "the image is empty";
    return false;
  }
  std::vector<unsigned char> bytes(m_Pixels.size());
  for (size_t i = 0; i < m_Pixels.size(); ++i) bytes[i] = ToByte(m_Pixels[i], srgb && (i % 4) != 3);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(m_Width);
  img.height = png_uint_32(m_Height);
  img.format = PNG_FORMAT_RGBA;
  AtomicTarget target(path);
  if (!png_image_write_to_file(&img, target.Temp().c_str(), 0, bytes.data(), 0, nullptr)) {
    error = "cannot write \"" + path + "\": " + img.message;
    return false;
  }
  return target.Commit(error);
}

bool Bitmap::SaveEXR(const std::string& path, std::string& error) const {
  if (Empty()) {
    error = "the image is empty";
    return false;
  }
  AtomicTarget target(path);
  try {
    std::vector<Imf::Rgba> px(size_t(m_Width) * size_t(m_Height));
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = Imf::Rgba(m_Pixels[4 * i], m_Pixels[4 * i + 1], m_Pixels[4 * i + 2], m_Pixels[4 * i + 3]);
    Imf::RgbaOutputFile file(target.Temp().c_str(), m_Width, m_Height, Imf::WRITE_RGBA);
    file.setFrameBuffer(px.data(), 1, size_t(m_Width));
    file.writePixels(m_Height);
  } catch (const std::exception& e) {
    error = "cannot write \"" + path + "\": " + e.what();
    return false;
  }
  return target.Commit(error);
}

bool Bitmap::SaveHDR(const std::string& path, std::string& error) const {
  if (Empty()) {
    error = "the image is empty";
    return false;
  }
  AtomicTarget target(path);
  {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(target.Temp().c_str(), "wb"));
    if (!f) {
      error = "cannot write \"" + path + "\"";
      return false;
    }
    std::fprintf(f.get(), "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n", m_Height, m_Width);
    std::vector<unsigned char> rgbe(size_t(m_Width) * 4);
    std::vector<unsigned char> channel(static_cast<size_t>(m_Width));
    for (int y = 0; y < m_Height; ++y) {
      for (int x = 0; x < m_Width; ++x) {
        const float* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
        ToRGBE(p[0], p[1], p[2], &rgbe[size_t(x) * 4]);
      }
      if (m_Width < 8 || m_Width > 0x7fff) {
        std::fwrite(rgbe.data(), 1, rgbe.size(), f.get());
        continue;
      }
      unsigned char head[4] = {2, 2, static_cast<unsigned char>(m_Width >> 8), static_cast<unsigned char>(m_Width & 0xff)};
      std::fwrite(head, 1, 4, f.get());
      for (int c = 0; c < 4; ++c) {
        for (int x = 0; x < m_Width; ++x) channel[size_t(x)] = rgbe[size_t(x) * 4 + size_t(c)];
        WriteRleChannel(f.get(), channel.data(), m_Width);
      }
    }
    if (std::ferror(f.get()) || std::fflush(f.get()) != 0) {
      error = "cannot write \"" + path + "\"";
      return false;
    }
  }
  return target.Commit(error);
}
