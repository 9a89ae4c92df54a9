#include "modules/ORV_HemicubeRaster.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "modules/Orv_DeltaFormFactors.h"

bool ORV_HemicubeRaster::Init(int32_t fullRes, int32_t halfRes) {
  m_Spans.reset(fullRes > 0 ? new (std::nothrow) Span[static_cast<size_t>(fullRes)] : nullptr);
  m_FullRes = m_Spans ? fullRes : 0;
  m_HalfRes = m_Spans ? halfRes : 0;
  return m_Spans != nullptr;
}

void ORV_HemicubeRaster::SetTarget(uint32_t* items, float* depths, int32_t width, int32_t rows, const float* rowSums) {
  m_Items = items;
  m_Depths = depths;
  m_Width = width;
  m_Rows = rows;
  m_RowSums = rowSums;
}

float ORV_HemicubeRaster::Scan(const ORV_ScanPolygon& poly) {
  if (!m_Spans || !m_Items || !m_Depths || poly.m_Count < 3) return 0.0f;
  int32_t lowestRow = 0, highestRow = 0;
  const int32_t vertexCount = ScreenVertices(poly, lowestRow, highestRow);
  const int32_t endRow = std::min(highestRow, std::min(m_Rows, m_FullRes));
  if (lowestRow >= endRow) {
    AddPointSample(poly.m_Element, vertexCount);
    return 0.0f;
  }
  FindSpans(vertexCount, lowestRow, endRow);
  bool coversPixel = false;
  const float covered = FillSpans(static_cast<uint32_t>(poly.m_Element), lowestRow, endRow, coversPixel);
  if (!coversPixel) AddPointSample(poly.m_Element, vertexCount);
  return covered;
}

int32_t ORV_HemicubeRaster::ScreenVertices(const ORV_ScanPolygon& poly, int32_t& lowestRow, int32_t& highestRow) {
  // Screen vertices in pixel units and the rows the polygon covers: from
  // the first whose centre the polygon covers to, not including, highestRow.
  const int32_t res = m_FullRes;
  const float scale = static_cast<float>(res);
  const int32_t vertexCount = std::min<int32_t>(poly.m_Count, ORV_SCANPOLYGON_MAXVERTICES);
  lowestRow = res;
  highestRow = 0;
  for (int32_t k = 0; k < vertexCount; ++k) {
    ScanVertex& s = m_ScanVertex[k];
    // Clipping keeps the coordinates in [0, 1]; the bounds guard rounding
    // (and reject a NaN) so that no row or column leaves the buffer.
    float x = poly.m_Vertex[k].x * scale, y = poly.m_Vertex[k].y * scale;
    if (!(x > 0.0f)) x = 0.0f;
    if (x > scale) x = scale;
    if (!(y > 0.0f)) y = 0.0f;
    if (y > scale) y = scale;
    s.x = x;
    s.y = y;
    s.depth = poly.m_Vertex[k].z;
    const int32_t centreRow = static_cast<int32_t>(std::ceil(y - 0.5f));
    lowestRow = std::min(lowestRow, centreRow);
    highestRow = std::max(highestRow, centreRow);
  }
  return vertexCount;
}

void ORV_HemicubeRaster::FindSpans(int32_t vertexCount, int32_t lowestRow, int32_t endRow) {
  // The polygon's two ends on each row it covers, from its edges. Edges are
  // sampled at the centres of the rows (and spans at the centres of the
  // columns) so that two elements sharing an edge meet without a gap, however
  // clipping or splitting has cut the edge.
  Span* const spans = m_Spans.get();
  for (int32_t r = lowestRow; r < endRow; ++r) spans[r].count = 0;
  for (int32_t k = 0; k < vertexCount; ++k) {
    const ScanVertex* a = &m_ScanVertex[k];
    const ScanVertex* b = &m_ScanVertex[k + 1 < vertexCount ? k + 1 : 0];
    if (a->y > b->y) std::swap(a, b);
    const float dy = b->y - a->y;
    if (!(dy > 0.0f)) continue;
    const float dx = (b->x - a->x) / dy;
    const float dz = (b->depth - a->depth) / dy;
    // Rows whose centre r + 0.5 lies in [a.y, b.y).
    const int32_t first = std::max(static_cast<int32_t>(std::ceil(a->y - 0.5f)), lowestRow);
    const int32_t last = std::min(static_cast<int32_t>(std::ceil(b->y - 0.5f)), endRow);
    const float offset = static_cast<float>(first) + 0.5f - a->y;
    float x = a->x + dx * offset, z = a->depth + dz * offset;
    for (int32_t r = first; r < last; ++r) {
      Span& span = spans[r];
      if (span.count < 2) {
        span.x[span.count] = x;
        span.depth[span.count] = z;
        ++span.count;
      }
      x += dx;
      z += dz;
    }
  }
}

float ORV_HemicubeRaster::FillSpans(uint32_t element, int32_t lowestRow, int32_t endRow, bool& coversPixel) {
  // Fills each row between its ends, keeping the nearer element per pixel:
  // the columns whose centre c + 0.5 lies in [left x, right x).
  const Span* const spans = m_Spans.get();
  // Row sums hold fullRes + 1 entries, so c1 <= width always reads inside.
  const int32_t rowSumsLength = 2 * m_HalfRes + 1;
  const int32_t width = std::min(m_Width, 2 * m_HalfRes);
  float covered = 0.0f;
  for (int32_t r = lowestRow; r < endRow; ++r) {
    const Span& span = spans[r];
    if (span.count < 2) continue;
    const int left = span.x[0] <= span.x[1] ? 0 : 1;
    const float xl = span.x[left], xr = span.x[1 - left];
    const float zl = span.depth[left], zr = span.depth[1 - left];
    const int32_t c0 = std::max(static_cast<int32_t>(std::ceil(xl - 0.5f)), 0);
    const int32_t c1 = std::min(static_cast<int32_t>(std::ceil(xr - 0.5f)), width);
    if (c0 >= c1) continue;
    coversPixel = true;
    if (m_Extents) {
      RowExtent& extent = m_Extents[r];
      extent.begin = std::min(extent.begin, c0);
      extent.end = std::max(extent.end, c1);
    }
    if (m_RowSums) {
      // The fold without a division; rows stay below fullRes = 2 * halfRes
      // (the bound only guards a mismatched Init).
      const int32_t folded = r < m_HalfRes ? r : std::max(2 * m_HalfRes - 1 - r, 0);
      const float* sums = m_RowSums + static_cast<size_t>(folded) * rowSumsLength;
      covered += sums[c1] - sums[c0];
    }
    const float dzdx = xr > xl ? (zr - zl) / (xr - xl) : 0.0f;
    float z = zl + dzdx * (static_cast<float>(c0) + 0.5f - xl);
    const size_t rowStart = static_cast<size_t>(r) * static_cast<size_t>(m_Width);
    uint32_t* items = m_Items + rowStart;
    float* depths = m_Depths + rowStart;
    for (int32_t c = c0; c < c1; ++c) {
      if (z < depths[c]) {
        depths[c] = z;
        items[c] = element;
      }
      z += dzdx;
    }
  }
  return covered;
}

void ORV_HemicubeRaster::AddPointSample(int32_t element, int32_t count) {
  if (!m_Samples || !m_RowSums || count < 3) return;
  // The middle of the polygon and its area in pixels.
  double cx = 0.0, cy = 0.0, cz = 0.0, twiceArea = 0.0;
  for (int32_t k = 0; k < count; ++k) {
    const ScanVertex& a = m_ScanVertex[k];
    const ScanVertex& b = m_ScanVertex[(k + 1) % count];
    cx += a.x;
    cy += a.y;
    cz += a.depth;
    twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  cx /= count;
  cy /= count;
  cz /= count;
  const int32_t rows = std::min(m_Rows, m_FullRes);
  const int32_t column = std::min(static_cast<int32_t>(cx), std::min(m_Width, 2 * m_HalfRes) - 1);
  const int32_t row = static_cast<int32_t>(cy);
  if (row < 0 || row >= rows || column < 0) return;
  // Depth is affine on the screen over a planar polygon: take the plane of
  // its widest corner triangle at the pixel's centre, where the drawn
  // elements' depths were taken.
  const ScanVertex& o = m_ScanVertex[0];
  double best = 0.0, depth = cz;
  for (int32_t k = 1; k + 1 < count; ++k) {
    const ScanVertex& a = m_ScanVertex[k];
    const ScanVertex& b = m_ScanVertex[k + 1];
    const double ax = a.x - o.x, ay = a.y - o.y, az = a.depth - o.depth;
    const double bx = b.x - o.x, by = b.y - o.y, bz = b.depth - o.depth;
    const double det = ax * by - ay * bx;
    if (!(std::fabs(det) > best)) continue;
    best = std::fabs(det);
    const double dzdx = (az * by - bz * ay) / det, dzdy = (bz * ax - az * bx) / det;
    depth = o.depth + dzdx * (column + 0.5 - o.x) + dzdy * (row + 0.5 - o.y);
  }
  if (!(best > 1e-12)) depth = cz;
  const float* sums = m_RowSums + static_cast<size_t>(Orv_FoldHemicubeIndex(row, m_HalfRes)) * (2 * m_HalfRes + 1);
  const double pixels = std::min(std::fabs(twiceArea) * 0.5, 1.0);
  m_Samples->push_back({element,
                        row,
                        column,
                        static_cast<float>(depth),
                        static_cast<float>((sums[column + 1] - sums[column]) * pixels),
                        {static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz)}});
}
