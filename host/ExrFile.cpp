/*
 * Converts between Bitmap pixels and OpenEXR data, encoding into a byte vector and decoding from a
 * file path. Both directions describe the interleaved RGBA floats, and depth as a separate plane,
 * to the library through frame-buffer slices, which are only pointers and strides. Library
 * exceptions are caught here and become a false result with an error text.
 */
#include "host/ExrFile.h"

#include <cstring>
#include <exception>
#include <vector>

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <half.h>

#include "host/Bitmap.h"

namespace {

const char* const kChannels[4] = {"R", "G", "B", "A"};

// An OpenEXR output stream into a byte vector; the library seeks back to fill
// in its offset table.
class MemoryStream : public Imf::OStream {
 public:
  explicit MemoryStream(std::vector<unsigned char>& out) : Imf::OStream("memory"), m_Out(out) {}
  void write(const char c[], int n) override {
    if (n <= 0) return;
    // Grows only when a write passes the end, so after a seek back the bytes are overwritten in
    // place and the tail survives.
    if (m_Pos + size_t(n) > m_Out.size()) m_Out.resize(m_Pos + size_t(n));
    std::memcpy(m_Out.data() + m_Pos, c, size_t(n));
    m_Pos += size_t(n);
  }
  uint64_t tellp() override { return m_Pos; }
  void seekp(uint64_t pos) override { m_Pos = size_t(pos); }

 private:
  std::vector<unsigned char>& m_Out;
  size_t m_Pos = 0;
};

}  // namespace

bool EncodeExr(const Bitmap& bitmap, bool useFloat, bool alpha, std::vector<unsigned char>& out, std::string& error) {
  const int w = bitmap.Width(), h = bitmap.Height();
  const int channels = alpha ? 4 : 3;
  const size_t n = size_t(w) * size_t(h);
  const std::vector<float>& px = bitmap.Pixels();
  try {
    Imf::Header header(w, h);
    Imf::PixelType type = useFloat ? Imf::FLOAT : Imf::HALF;
    for (int c = 0; c < channels; ++c) header.channels().insert(kChannels[c], Imf::Channel(type));
    Imf::FrameBuffer fb;
    std::vector<half> halves;
    if (useFloat) {
      // The bitmap's own RGBA floats, read in place.
      auto* base = const_cast<char*>(reinterpret_cast<const char*>(px.data()));
      for (int c = 0; c < channels; ++c)
        fb.insert(kChannels[c], Imf::Slice(Imf::FLOAT, base + sizeof(float) * size_t(c), 4 * sizeof(float),
                                           4 * sizeof(float) * size_t(w)));
    } else {
      // Four halves per pixel are stored even without alpha, so the strides stay the same. The
      // vector is declared outside this branch because the slices point into it until writePixels
      // has run.
      halves.resize(n * 4);
      for (size_t i = 0; i < n * 4; ++i) halves[i] = half(px[i]);
      auto* base = reinterpret_cast<char*>(halves.data());
      for (int c = 0; c < channels; ++c)
        fb.insert(kChannels[c], Imf::Slice(Imf::HALF, base + sizeof(half) * size_t(c), 4 * sizeof(half),
                                           4 * sizeof(half) * size_t(w)));
    }
    if (const float* depth = bitmap.DepthData()) {
      // The header must list Z before the output file is constructed from it, just as the frame
      // buffer needs a matching slice.
      header.channels().insert("Z", Imf::Channel(Imf::FLOAT));
      fb.insert("Z", Imf::Slice(Imf::FLOAT, const_cast<char*>(reinterpret_cast<const char*>(depth)), sizeof(float),
                                sizeof(float) * size_t(w)));
    }
    out.clear();
    MemoryStream stream(out);
    // The file's destructor seeks back to fill in the line offsets, so the bytes are complete only
    // once this block ends. Declaring the stream first makes it outlive the file.
    Imf::OutputFile file(stream, header);
    file.setFrameBuffer(fb);
    file.writePixels(h);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool ReadExrFile(const std::string& path, Bitmap& bitmap, std::string& error) {
  try {
    Imf::InputFile file(path.c_str());
    const Imath::Box2i dw = file.header().dataWindow();
    // Data-window bounds are inclusive, so 0 to 1919 is 1920 pixels wide. Widening first keeps
    // extreme bounds from overflowing an int.
    long long w = (long long)dw.max.x - dw.min.x + 1, h = (long long)dw.max.y - dw.min.y + 1;
    if (w <= 0 || h <= 0 || w * h > Bitmap::kMaxPixels) {
      error = "the image is empty or too large";
      return false;
    }
    const Imf::ChannelList& list = file.header().channels();
    if (!list.findChannel("R") && !list.findChannel("G") && !list.findChannel("B") && !list.findChannel("Y")) {
      error = "the file has no colour channels";
      return false;
    }
    Bitmap out;
    if (!out.Resize(int(w), int(h))) {
      error = "the image is too large";
      return false;
    }
    // Slices are addressed by absolute data-window coordinates.
    char* base = reinterpret_cast<char*>(out.Data());
    const size_t xs = 4 * sizeof(float), ys = xs * size_t(w);
    // Shifts the base so that the window's first pixel lands on the buffer's start. With a minimum
    // of (10, 20) and width 100, xs is 16 and ys 1600, so the origin lies 160 + 32000 bytes before
    // base.
    char* origin = base - ptrdiff_t(dw.min.x) * ptrdiff_t(xs) - ptrdiff_t(dw.min.y) * ptrdiff_t(ys);
    Imf::FrameBuffer fb;
    bool luminanceOnly = !list.findChannel("R") && !list.findChannel("G") && !list.findChannel("B");
    // The library writes the fill value to every pixel when the file lacks the channel, and
    // converts other pixel types to float.
    auto slice = [&](int c, double fill) {
      return Imf::Slice(Imf::FLOAT, origin + sizeof(float) * size_t(c), xs, ys, 1, 1, fill);
    };
    // Y is used only when R, G and B are all absent; a file with just R is read as colour, with G
    // and B at 0.
    if (luminanceOnly) {
      fb.insert("Y", slice(0, 0.0));  // grey: copied to G and B below
    } else {
      for (int c = 0; c < 3; ++c) fb.insert(kChannels[c], slice(c, 0.0));
    }
    fb.insert("A", slice(3, 1.0));
    if (list.findChannel("Z")) {
      out.EnableDepth(true);
      char* z = reinterpret_cast<char*>(out.DepthData());
      // Depth has one float per pixel, so it needs its own strides and shifted origin.
      const size_t zys = sizeof(float) * size_t(w);
      char* zOrigin = z - ptrdiff_t(dw.min.x) * ptrdiff_t(sizeof(float)) - ptrdiff_t(dw.min.y) * ptrdiff_t(zys);
      fb.insert("Z", Imf::Slice(Imf::FLOAT, zOrigin, sizeof(float), zys, 1, 1, Bitmap::kFarDepth));
    }
    file.setFrameBuffer(fb);
    file.readPixels(dw.min.y, dw.max.y);
    if (luminanceOnly) {
      float* p = out.Data();
      for (size_t i = 0; i < size_t(w * h); ++i) p[4 * i + 1] = p[4 * i + 2] = p[4 * i];
    }
    // The caller's bitmap is replaced only after the whole read succeeded; on the failures above
    // it keeps its old content.
    bitmap = std::move(out);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}
