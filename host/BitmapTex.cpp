/*
 * Finds, loads and samples an image used as a texture, and stores it with a scene. Setting a name
 * drops the old image and clears the tried flag; the next evaluation then makes one load attempt
 * under the lock, and a failure is not retried by later evaluations. Sampling runs after the lock
 * is released, so image and placement must not change while render threads evaluate.
 */
#include "host/BitmapTex.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "host/Interface.h"
#include "host/ShadeContext.h"

namespace fs = std::filesystem;

void BitmapTex::SetMapName(const std::string& name) {
  std::lock_guard<std::mutex> g(m_LoadLock);
  m_MapName = name;
  m_Image = HostImage();
  m_Tried = false;
}

std::string BitmapTex::FindMapFile() const {
  if (m_MapName.empty()) return {};
  std::error_code ec;
  // Names written on other systems may use backslashes.
  std::string name = m_MapName;
  for (char& c : name)
    if (c == '\\') c = '/';
  // "maps\wood.png" is tried as "maps/wood.png", then as "wood.png" in each map directory, where
  // the first match wins.
  if (fs::is_regular_file(name, ec)) return name;
  fs::path leaf = fs::path(name).filename();
  if (leaf.empty()) return {};
  Interface* ip = GetCOREInterface();
  for (int i = 0; i < ip->GetMapDirCount(); ++i) {
    fs::path candidate = fs::path(ip->GetMapDir(i)) / leaf;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

bool BitmapTex::LoadMap(std::string* error) {
  std::lock_guard<std::mutex> g(m_LoadLock);
  return LoadMapLocked(error);
}

// The caller must hold m_LoadLock; the mutex is not recursive, so locking again here would hang.
// The tried flag is set before the search so that a missing file counts as an attempt.
bool BitmapTex::LoadMapLocked(std::string* error) {
  m_Tried = true;
  std::string path = FindMapFile(), err;
  if (path.empty()) {
    if (error) *error = "map file \"" + m_MapName + "\" not found";
    return false;
  }
  if (!LoadImageFile(path, m_Image, err)) {
    if (error) *error = err;
    return false;
  }
  return true;
}

void BitmapTex::SetImage(HostImage image) {
  std::lock_guard<std::mutex> g(m_LoadLock);
  m_Image = std::move(image);
  // Counts as loaded, so that evaluation does not go looking for a file and replace this image.
  m_Tried = true;
}

AColor BitmapTex::Sample(float u, float v) const {
  if (m_Image.Empty()) return AColor(0, 0, 0, 0);
  const int w = m_Image.width, h = m_Image.height;
  u = u * m_TileU + m_OffU;
  v = v * m_TileV + m_OffV;
  // Must come before the conversions to int below, which are undefined for NaN and infinity.
  if (!std::isfinite(u) || !std::isfinite(v)) return AColor(0, 0, 0, 0);
  // Keeps the fraction, which repeats the image: -0.25 becomes 0.75.
  u -= std::floor(u);
  v -= std::floor(v);
  // Texel centres lie at half steps: with w = 4, u = 0.125 gives x = 0, exactly texel 0, while u =
  // 0 gives -0.5, an even mix of texels 3 and 0. v is flipped because row 0 is the top.
  float x = u * float(w) - 0.5f, y = (1.0f - v) * float(h) - 0.5f;
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  auto texel = [&](int xi, int yi) {
    // % keeps the sign of a negative index, so w is added: -1 with w = 4 becomes 3.
    xi = ((xi % w) + w) % w;
    yi = ((yi % h) + h) % h;
    const float* p = &m_Image.rgba[(size_t(yi) * size_t(w) + size_t(xi)) * 4];
    return AColor(p[0], p[1], p[2], p[3]);
  };
  AColor a = texel(x0, y0) * ((1 - fx) * (1 - fy)) + texel(x0 + 1, y0) * (fx * (1 - fy)) +
             texel(x0, y0 + 1) * ((1 - fx) * fy) + texel(x0 + 1, y0 + 1) * (fx * fy);
  return a;
}

AColor BitmapTex::EvalColor(ShadeContext& sc) {
  {
    std::lock_guard<std::mutex> g(m_LoadLock);
    if (!m_Tried) LoadMapLocked(nullptr);
  }
  Point3 uvw = sc.UVW(GetMapChannel());
  AColor c = Sample(uvw.x, uvw.y);
  // Premultiply so that compositing over a colour is rgb + (1 - alpha) colour.
  return AColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}

#include "host/ChunkIO.h"

IOResult BitmapTex::Save(ISave* s) {
  // Load reads these fields back in the same order and widths; change both together.
  IOResult r = PutString(s, GetName());
  if (r == IO_OK) r = PutString(s, m_MapName);
  float place[4] = {m_TileU, m_TileV, m_OffU, m_OffV};
  for (float v : place)
    if (r == IO_OK) r = PutValue(s, v);
  if (r == IO_OK) r = PutValue(s, int32_t(GetMapChannel()));
  bool embedded = !m_Image.Empty() && FindMapFile().empty();
  if (r == IO_OK) r = PutValue(s, uint8_t(embedded));
  if (r == IO_OK && embedded) {
    std::vector<uint8_t> px(m_Image.rgba.size());
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = uint8_t(std::lround(std::clamp(m_Image.rgba[i], 0.0f, 1.0f) * 255.0f));
    r = PutValue(s, int32_t(m_Image.width));
    if (r == IO_OK) r = PutValue(s, int32_t(m_Image.height));
    if (r == IO_OK) r = PutArray(s, px);
  }
  return r;
}

IOResult BitmapTex::Load(ILoad* l) {
  std::string name, file;
  float place[4] = {};
  int32_t ch = 1;
  uint8_t embedded = 0;
  IOResult r = GetString(l, name);
  if (r == IO_OK) r = GetString(l, file);
  for (float& v : place)
    if (r == IO_OK) r = GetValue(l, v);
  if (r == IO_OK) r = GetValue(l, ch);
  if (r == IO_OK) r = GetValue(l, embedded);
  if (r != IO_OK) return r;
  HostImage img;
  if (embedded) {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> px;
    if (GetValue(l, w) != IO_OK || GetValue(l, h) != IO_OK || GetArray(l, px) != IO_OK) return IO_ERROR;
    if (w <= 0 || h <= 0 || (long long)w * h > kMaxImagePixels || px.size() != size_t(w) * size_t(h) * 4)
      return IO_ERROR;
    img.width = w;
    img.height = h;
    img.rgba.resize(px.size());
    for (size_t i = 0; i < px.size(); ++i) img.rgba[i] = float(px[i]) / 255.0f;
  }
  // Nothing is changed until all has been read and checked. SetMapName clears the image, so the
  // embedded one has to be set after it.
  SetName(name.c_str());
  SetMapName(file);
  SetTiling(place[0], place[1]);
  SetOffset(place[2], place[3]);
  SetMapChannel(ch);
  if (embedded) SetImage(std::move(img));
  return IO_OK;
}
