#pragma once
// A texture map showing an image file (PNG or JPEG). The image is placed by
// the texture coordinates of its map channel, repeated outside [0, 1] and
// scaled and shifted by tiling and offset; v = 0 is the image's bottom row.
// Colours are filtered bilinearly. A name that does not open as given is
// looked for by its file name in the host's map directories. A map whose
// image cannot be read evaluates to transparent black, so the material's own
// colour shows. The image loads on first use if LoadMap was not called;
// several render threads may evaluate the map at once.

#include <mutex>
#include <string>

#include "host/ImageFile.h"
#include "host/Texmap.h"

class BitmapTex : public Texmap {
 public:
  static Class_ID GetClassID() { return Class_ID(0x240, 0); }
  Class_ID ClassID() override { return GetClassID(); }

  void SetMapName(const std::string& name);
  const std::string& GetMapName() const { return m_MapName; }
  // Where the file was found; empty while not found.
  std::string FindMapFile() const;
  // Loads the image now; false (with the reason) when it cannot be read.
  bool LoadMap(std::string* error = nullptr);
  bool IsLoaded() const { return !m_Image.Empty(); }
  // Uses an image already in memory.
  void SetImage(HostImage image);
  const HostImage& GetImage() const { return m_Image; }

  void SetTiling(float u, float v) {
    m_TileU = u;
    m_TileV = v;
  }
  void SetOffset(float u, float v) {
    m_OffU = u;
    m_OffV = v;
  }

  AColor EvalColor(ShadeContext& sc) override;
  // The file name and placement; an image that came from no file (embedded
  // in an imported scene) is saved with its pixels.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  // The filtered colour at texture coordinates (u, v).
  AColor Sample(float u, float v) const;

 private:
  bool LoadMapLocked(std::string* error);

  std::string m_MapName;
  HostImage m_Image;
  bool m_Tried = false;
  std::mutex m_LoadLock;
  float m_TileU = 1, m_TileV = 1, m_OffU = 0, m_OffV = 0;
};
