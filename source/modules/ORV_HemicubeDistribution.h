#pragma once
// ORV_HemicubeDistribution: the hemicube distribution worker ("Hemicube
// Distribution", kind 5, the hemicube module's class identifier). For one
// shooting patch it places a unit hemicube on the patch's centre, turned at
// random about its normal, draws every element of the environment onto the
// cube's five faces with a software scan converter into an item buffer
// (nearest element per pixel), sums each element's delta form factors, and
// hands the shot's energy to the receiving vertices and patches.
//
// Contract: Init acquires the delta-form-factor tables, the item buffer and
// the span table for the resolution set by SetResolution; Close releases
// them and the factor array. Factors are indexed by the element numbering of
// the environment: instances, their patches, each patch's elements, from 0.
// Factors are point-to-area form factors from the shooter's centre.
//
// The hemicube decides only what the shooter sees: an element's visible
// fraction is its factor over its coverage (the factor it would have were
// nothing in front of it). The light itself comes from the shooter's whole
// area: each receiving vertex takes the closed-form factor from that point to
// the shooter's triangle, and each receiving element's unshot energy the
// mean of that factor over the element, so the result does not depend on
// where in the shooter or the receiver a point lies.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Vector3.h"
#include "modules/ORV_DistributionMethod.h"
#include "modules/ORV_HemiClipper.h"
#include "modules/ORV_IndexBuffer.h"
#include "modules/ORV_ScanPolygon.h"

class ORV_Element;
class ORV_Environment;
class ORV_Instance;
class ORV_Patch;
class ORV_System;
class ORV_Vertex;

// Bit of ORV_Surface::m_Flags: the surface receives from behind as well, so
// the facing test of the distribution does not pass it over.
inline constexpr uint32_t ORV_SURFACE_RECEIVEBACK = 16;

// The smallest resolution a hemicube worker takes.
inline constexpr int32_t ORV_HEMICUBE_MINRESOLUTION = 50;

class ORV_HemicubeDistribution : public ORV_DistributionMethod {
 public:
  ORV_HemicubeDistribution() = default;
  ~ORV_HemicubeDistribution() override;
  ORV_HemicubeDistribution(const ORV_HemicubeDistribution&) = delete;
  ORV_HemicubeDistribution& operator=(const ORV_HemicubeDistribution&) = delete;

  uint32_t GetClassID() const override { return ORV_HEMICUBE_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_HEMICUBE_CLASSID || ORV_DistributionMethod::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return ORV_DistributionMethod::IsType(type); }
  const char* GetName() const override { return "Hemicube Distribution"; }
  const char* GetTypeName() const override { return "Hemicube Distribution"; }

  // r below 50 becomes 50; the top face is r rounded down to even pixels on a
  // side. An initialised worker is initialised again at the new resolution.
  void SetResolution(int32_t r);
  int32_t GetFullRes() const { return m_FullRes; }
  int32_t GetHalfRes() const { return m_HalfRes; }

  bool IsInitialized() override;
  // Closes first when initialised; false (and closed) when an allocation fails.
  bool Init(ORV_System* system) override;
  void Close() override;
  // One shot of the system's SourceEnergy from shooter; nothing happens
  // without Init or when the factor array cannot be allocated.
  void Distribute(ORV_Patch* shooter) override;
  // The specular part of the shot just distributed: rays from shooter toward
  // the specular elements its factors reach, through the system's tracer.
  void DistributeSpecular(ORV_Patch* shooter);

  // The form factor of every element seen from shooter (the shooter, and the
  // instances its surface excludes, get 0) and its coverage. Needs Init and a
  // factor array of one entry per element (ResizeFactors).
  void ComputeFactors(ORV_Patch* shooter);

  // Building blocks of ComputeFactors, usable without an environment.
  // The randomly turned orthonormal frame at centre about normal (which need
  // not be of unit length); false, leaving the frame, for a normal too short
  // to give a direction.
  bool SetupFrame(const ORV_Vector3& centre, const ORV_Vector3& normal);
  // Sets the clipper to face 0 (top) to 4 of the current frame.
  void SetupFace(int face);
  // Clears the rows of the item buffer the current face uses (no element,
  // far depth).
  void ClearFace();
  // Clips the triangle against the current face and scan-converts it with
  // the element number.
  void DrawTriangle(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, int32_t number);
  // Scan-converts a clipped polygon (screen coordinates in [0, 1]) into the
  // rows of the item buffer that the current face uses, and adds the delta
  // form factors of every pixel it covers to its element's coverage.
  void ScanConvert(const ORV_ScanPolygon& poly);
  // Judges each element of the drawn face that covered no pixel centre by
  // the pixel under its middle: seen there when nothing nearer was drawn,
  // it counts as wholly visible, otherwise as wholly hidden. Without this,
  // elements small on the hemicube (fine meshes, far or grazing receivers)
  // would take no light at all.
  void ResolvePointSamples();
  // Adds the delta form factors of the drawn face to the factors of the
  // elements its pixels show.
  void AddFaceFactors(int face);
  // Makes the factor and coverage arrays count entries long (all 0); false
  // when an allocation fails (the arrays are gone then).
  bool ResizeFactors(int32_t count);

  const float* GetFactors() const { return m_Factors; }
  // Per element, the delta form factors of every pixel its polygons covered,
  // hidden or not.
  const float* GetCoverage() const { return m_Coverage; }
  int32_t GetFactorCount() const { return m_FactorCount; }
  const float* GetTopTable() const { return m_TopTable; }
  const float* GetSideTable() const { return m_SideTable; }
  const ORV_IndexBuffer& GetItemBuffer() const { return m_ItemBuffer; }
  const ORV_HemiClipper& GetClipper() const { return m_Clipper; }
  const ORV_Vector3& GetU() const { return m_U; }
  const ORV_Vector3& GetV() const { return m_V; }
  const ORV_Vector3& GetN() const { return m_N; }
  const ORV_Vector3& GetCentre() const { return m_Centre; }
  // Image rows face 0 (all) or a side face (the half above the tangent
  // plane) uses.
  int32_t GetFaceRows(int face) const { return face == 0 ? m_FullRes : m_HalfRes; }

 private:
  // One screen vertex of the polygon being scan-converted.
  struct ScanVertex {
    float x, y, depth;
  };
  // The two ends of a polygon on one image row.
  struct Span {
    int32_t count;
    float x[2];
    float depth[2];
  };

  // What a receiving vertex gathers in one shot: the visible factors to the
  // shooter of the elements around it, weighted by their areas, and the
  // factor at the vertex itself for the normal first asked.
  struct Gather {
    double sum = 0.0;
    double weight = 0.0;
    ORV_Vector3 normal;
    double factor = -1.0;  // not yet computed
  };
  struct ShooterShape;
  // An element too small to cover a pixel centre: the pixel under its
  // middle, its own depth at that pixel's centre and the delta form factor
  // its projected area covers.
  struct PointSample {
    int32_t element;
    int32_t row, column;
    float depth;
    float weight;
  };
  // Records the polygon being scan-converted as a point sample.
  void AddPointSample();

  // Hands the shot to the elements of receiving patch p, the first numbered
  // number: their patch's unshot energy, and what their vertices gather.
  // Returns the power the elements received (mean channel times area).
  float ReceivePatch(ORV_Patch* p, int32_t number, const ShooterShape& shooter, const ORV_Color3& source);
  // The factor to the shooter at corner k of e, whose unit normal is normal;
  // gather is the corner vertex's.
  double CornerFactor(Gather& gather, const ORV_Element* e, int k, const ORV_Vector3& normal,
                      const ShooterShape& shooter);
  // The mean over e of the factor to the shooter; corner holds the factors
  // at e's corners.
  double MeanFactor(const ORV_Element* e, const ORV_Vector3& normal, const double corner[3],
                    const ShooterShape& shooter);
  // Number of elements of the instance's patches, walked.
  static int32_t CountElements(const ORV_Instance* instance);
  void FreeBuffers();

  ORV_System* m_System = nullptr;
  ORV_Vector3 m_U{1.0f, 0.0f, 0.0f};
  ORV_Vector3 m_V{0.0f, 1.0f, 0.0f};
  ORV_Vector3 m_N{0.0f, 0.0f, 1.0f};
  ORV_Vector3 m_Centre{0.0f, 0.0f, 0.0f};
  ScanVertex m_ScanVertex[ORV_SCANPOLYGON_MAXVERTICES] = {};
  int32_t m_VertexCount = 0;
  int32_t m_LowestRow = 0;
  int32_t m_HighestRow = 0;
  int32_t m_CurrentElement = -1;
  ORV_HemiClipper m_Clipper;
  float* m_TopTable = nullptr;
  float* m_SideTable = nullptr;
  int32_t m_FullRes = 320;
  int32_t m_HalfRes = 160;
  ORV_IndexBuffer m_ItemBuffer;
  ORV_Patch* m_Shooter = nullptr;
  float* m_Factors = nullptr;
  float* m_Coverage = nullptr;
  int32_t m_FactorCount = 0;
  // Running sums along each unfolded row of the top and side tables
  // (halfRes rows of fullRes + 1 entries): a span's delta form factors in
  // two reads.
  float* m_TopRowSums = nullptr;
  float* m_SideRowSums = nullptr;
  const float* m_FaceRowSums = nullptr;
  Span* m_Spans = nullptr;
  // Rows of the item buffer the current face uses.
  int32_t m_FaceRows = 320;
  ORV_ScanPolygon m_Polygon;
  std::unordered_map<ORV_Vertex*, Gather> m_Gathered;
  // Patches of the shot that receive nothing, the shooter among them.
  std::vector<const ORV_Patch*> m_PassedOver;
  // The current face's point samples, judged once every element is drawn.
  std::vector<PointSample> m_PointSamples;
};
