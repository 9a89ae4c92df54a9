#pragma once
// ORV_HemicubeRaster: the scan converter of one hemicube face. It draws
// clipped polygons (screen coordinates in [0, 1]) into the rows of an item
// buffer, keeping the nearest element per pixel (at equal depth the polygon
// drawn first keeps the pixel), and sums the delta form factors of every
// pixel a polygon covers, hidden or not. A polygon that covers no pixel
// centre is recorded as a point sample instead, for the caller to judge once
// the face is drawn. A shot's threads each own one, so a raster never shares
// its span table.

#include <cstdint>
#include <memory>
#include <vector>

#include "modules/ORV_ScanPolygon.h"

class ORV_HemicubeRaster {
 public:
  // A polygon too small to cover a pixel centre: its element, the pixel
  // under its middle, its own depth at that pixel's centre, the delta form
  // factor its projected area covers (at most the whole pixel's) and its
  // middle (the mean of its corners, depth too), which a polygon in the same
  // place shares.
  struct PointSample {
    int32_t element;
    int32_t row, column;
    float depth;
    float weight;
    float middle[3];
  };

  // The columns [begin, end) of one row that drawing has written to.
  struct RowExtent {
    int32_t begin, end;
  };

  // Sizes the span table for a face fullRes pixels across (halfRes = half of
  // it, the fold of the delta-form-factor tables); false when it cannot be
  // allocated.
  bool Init(int32_t fullRes, int32_t halfRes);
  bool IsInitialized() const { return m_Spans != nullptr; }

  // Where the next polygons go: rows rows of width pixels each (item numbers
  // and depths), and the running sums of the face's delta form factors along
  // each unfolded row (halfRes rows of fullRes + 1 entries; null: nothing is
  // summed).
  void SetTarget(uint32_t* items, float* depths, int32_t width, int32_t rows, const float* rowSums);
  // Draws poly with its element number; returns the delta form factors of
  // the pixels it covers (0 without row sums or target).
  float Scan(const ORV_ScanPolygon& poly);
  // Where Scan appends the point samples of polygons that cover no pixel
  // centre; null (or no row sums) keeps none.
  void SetPointSamples(std::vector<PointSample>* samples) { m_Samples = samples; }
  // Where Scan widens the written columns of each target row (one extent a
  // row); null keeps none.
  void SetRowExtents(RowExtent* extents) { m_Extents = extents; }

 private:
  struct ScanVertex {
    float x, y, depth;
  };
  // Appends the point sample of the first count scan vertices of poly.
  // The polygon's corners in pixels into m_ScanVertex, and the rows it
  // covers; the count of corners.
  int32_t ScreenVertices(const ORV_ScanPolygon& poly, int32_t& lowestRow, int32_t& highestRow);
  // Each row's two ends from the edges.
  void FindSpans(int32_t vertexCount, int32_t lowestRow, int32_t endRow);
  // Draws the rows' spans; the delta form factors of the covered pixels.
  float FillSpans(uint32_t element, int32_t lowestRow, int32_t endRow, bool& coversPixel);
  void AddPointSample(int32_t element, int32_t count);

  // The two ends of a polygon on one image row.
  struct Span {
    int32_t count;
    float x[2];
    float depth[2];
  };

  int32_t m_FullRes = 0;
  int32_t m_HalfRes = 0;
  std::unique_ptr<Span[]> m_Spans;
  ScanVertex m_ScanVertex[ORV_SCANPOLYGON_MAXVERTICES] = {};
  uint32_t* m_Items = nullptr;
  float* m_Depths = nullptr;
  int32_t m_Width = 0;
  int32_t m_Rows = 0;
  const float* m_RowSums = nullptr;
  std::vector<PointSample>* m_Samples = nullptr;
  RowExtent* m_Extents = nullptr;
};
