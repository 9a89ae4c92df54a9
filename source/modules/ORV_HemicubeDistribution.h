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
// the scan converter for the resolution set by SetResolution; Close releases
// them, the factor array and the buffers of the threaded shot. Factors are indexed by the element numbering of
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
//
// Threads: ComputeFactors and Distribute spread their work over the
// system's thread pool and add every sum in a fixed order, so a shot gives
// the same bits on any number of threads. One worker shoots one shot at a
// time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Vector3.h"
#include "modules/ORV_DistributionMethod.h"
#include "modules/ORV_HemiClipper.h"
#include "modules/ORV_HemicubeRaster.h"
#include "modules/ORV_IndexBuffer.h"
#include "modules/ORV_ScanPolygon.h"

class ORV_Element;
class ORV_Environment;
class ORV_Instance;
class ORV_Patch;
class ORV_System;
class ORV_SystemState;
class ORV_ThreadPool;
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
  // far depth) and forgets its point samples.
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
  // What a receiving vertex gathers in one shot: the visible factors to the
  // shooter of the elements around it, weighted by their areas.
  struct Gather {
    double sum = 0.0;
    double weight = 0.0;
  };
  // A vertex's factor to the shooter for the normal of the first visible
  // element around it, which the elements sharing that plane reuse.
  struct VertexFactor {
    ORV_Vector3 normal;
    bool asked = false;
    double factor = 0.0;
  };
  // One receiving element of a shot: what it takes, worked out on any
  // thread, and added to its patch and vertices in element order.
  struct ElementShot {
    ORV_Element* element = nullptr;
    ORV_Patch* patch = nullptr;
    int32_t number = 0;
    // 0: takes nothing and counts nowhere; 1: counts at its vertices with
    // nothing; 2: receives.
    int state = 0;
    double visible = 0.0;
    ORV_Vector3 normal;
    double corner[3] = {0.0, 0.0, 0.0};
    int32_t slot[3] = {-1, -1, -1};
    float captured = 0.0f;
    ORV_Color3 reflected;
    double received = 0.0;  // the factor of the light it takes, over its area
  };
  // A patch of the shot in environment order and its first element shot
  // (receiving patches only).
  struct PatchShot {
    ORV_Patch* patch = nullptr;
    int32_t firstNumber = 0;  // of its first element
    bool excluded = false;    // by the shooter
    bool receives = false;
    int32_t firstShot = 0;
    int32_t shotCount = 0;
    int32_t firstDrawn = 0;  // its first element among the drawn ones
    float captured = 0.0f;   // what its elements received, in power
  };
  // One run of equal element numbers along a row of the merged item buffer.
  struct Run {
    uint32_t element;
    float sum;
  };
  // What one drawing part of ComputeFactors owns.
  using PointSample = ORV_HemicubeRaster::PointSample;
  using RowExtent = ORV_HemicubeRaster::RowExtent;
  struct FacePart {
    ORV_HemiClipper clipper;
    ORV_HemicubeRaster raster;
    ORV_ScanPolygon polygon;
    // Its elements that covered no pixel centre, in drawing order.
    std::vector<PointSample> samples;
    // The columns of each of its face's rows that its last drawing wrote.
    std::vector<RowExtent> extents;
  };
  struct ShooterShape;
  struct ShootingPart;
  static ShooterShape MakeShape(const ORV_Vector3 (&corner)[3], const ORV_Vector3& facing, const ORV_Vector3& eye,
                                float area);
  // The triangles the shot sends from: the whole patch, or, when only some
  // of its elements hold received light, each of those.
  static std::vector<ShootingPart> ShootingParts(const ORV_Patch* shooter);
  // Hands the shot of one part out to every receiver; adds the unsent
  // power after it to unsentPower and returns the power received.
  float HandOut(const ShooterShape& shape, ORV_Patch* shooter, const ORV_Color3& source, ORV_Color3& unsentPower);

  // Every patch of the environment in order for a shot of shooter: the
  // number of its first element and whether the shooter excludes it.
  void ListShotPatches(const ORV_Environment& env, const ORV_Patch* shooter);
  // The elements every face draws, with their numbers, moved into the
  // current frame (see TransformDrawnElement).
  struct DrawnElement;
  void ListDrawnElements(const ORV_Patch* shooter, ORV_ThreadPool& pool);
  // Sets clipper to face 0 (top) to 4 of the frame with the eye at eye and
  // axes u, v, n: the current frame in world coordinates, or the frame's own
  // axes at the origin for corners already in frame coordinates.
  static void SetupFaceClipper(ORV_HemiClipper& clipper, int face, const ORV_Vector3& eye, const ORV_Vector3& u,
                               const ORV_Vector3& v, const ORV_Vector3& n);
  // Moves the corners of a drawn element into the current frame and finds
  // the faces it may show on.
  void TransformDrawnElement(DrawnElement& d) const;
  // Draws face of the part's share of the drawn elements into its buffer.
  void DrawPart(int32_t chunk, int face);
  // The nearest element of all chunks' buffers at a pixel of the stacked
  // faces, first chunk first at equal depth, and its depth.
  void NearestAt(size_t pixel, uint32_t& element, float& depth) const;
  // The nearest element of every chunk's buffer along one row of all faces
  // (rows of the faces stacked: the top face, then the four sides), as runs.
  void MergeRow(int32_t row);
  // Judges every part's point samples against the nearest element of all
  // chunks at their pixels (first chunk first at equal depth, as MergeRow),
  // face by face, chunk by chunk, in drawing order.
  void ResolvePartSamples();
  // Makes the parts for chunks chunks; false when memory runs out.
  bool PrepareParts(int32_t chunks);

  // The hand-out of one shot in steps (see HandOut).
  void ListPatches(const ORV_Environment& env, const ORV_Patch* shooterPatch, const ShooterShape& shooter,
                   ORV_ThreadPool& pool);
  // Also marks the element lit when the shot reaches it; a hidden one it
  // does not reach takes nothing and counts nowhere.
  void PrepareElement(ElementShot& shot, const ShooterShape& shooter) const;
  void GiveVertexSlots(ORV_ThreadPool& pool);
  void ReceiveElement(ElementShot& shot, const ShooterShape& shooter, const ORV_Color3& source) const;
  // Adds the shot's elements to their patches and vertices in order; returns
  // the power received (mean channel times area) and sums the unsent power.
  float AddShots(ORV_ThreadPool& pool, ORV_Color3& unsentPower);
  void ForgetVertexSlots();

  // Adds to the element what the light it took exceeds the mean of its
  // corners' shares of this shot (the vertex gathers).
  void AddMeanExcess(const ElementShot& shot, const ORV_Color3& source) const;
  // The factor to the shooter at corner k of e, whose unit normal is normal.
  double CornerFactor(const ElementShot& shot, int k, const ShooterShape& shooter) const;
  // The mean over e of the factor to the shooter; corner holds the factors
  // at e's corners.
  double MeanFactor(const ORV_Element* e, const ORV_Vector3& normal, const double corner[3],
                    const ShooterShape& shooter) const;
  void FreeBuffers();

  ORV_System* m_System = nullptr;      // the handle handed on to the dialogs
  ORV_SystemState* m_State = nullptr;  // the same system's settings and operations
  ORV_Vector3 m_U{1.0f, 0.0f, 0.0f};
  ORV_Vector3 m_V{0.0f, 1.0f, 0.0f};
  ORV_Vector3 m_N{0.0f, 0.0f, 1.0f};
  ORV_Vector3 m_Centre{0.0f, 0.0f, 0.0f};
  ORV_HemiClipper m_Clipper;
  ORV_HemicubeRaster m_Raster;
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
  // Rows of the item buffer the current face uses.
  int32_t m_FaceRows = 320;
  ORV_ScanPolygon m_Polygon;

  // ComputeFactors on the system's threads: the drawn elements are cut into
  // chunks; each part draws one face of one chunk into the chunk's buffer
  // (the five faces stacked), then every row takes the nearest element of
  // all chunks, first chunk first at equal depth, which is what drawing all
  // elements in order into one buffer gives. Elements that cover no pixel
  // centre are judged after the merge in face, chunk and drawing order, which
  // is drawing order again. Coverage is kept per face and summed in face
  // order. So the factors do not depend on the chunk count.
  // Each element's corners are moved into the frame once per shot (relative
  // to the eye, along u, v, n), so that the five faces read them from one
  // array instead of chasing the element's vertices five times.
  struct DrawnElement {
    const ORV_Element* element;
    int32_t number;
    uint32_t faces;  // Orv_HemicubeFaces; 0 without three corners
    ORV_Vector3 corner[3];
  };
  std::vector<DrawnElement> m_Drawn;
  std::vector<std::unique_ptr<FacePart>> m_Parts;  // chunk * 5 + face
  std::vector<std::unique_ptr<ORV_IndexBuffer>> m_ChunkBuffers;
  std::vector<float> m_FaceCoverage[5];
  std::vector<std::vector<Run>> m_RowRuns;
  int32_t m_Chunks = 0;

  // The hand-out's working data.
  std::vector<PatchShot> m_PatchShots;
  const ORV_Patch* m_ListedFor = nullptr;  // the shooter m_PatchShots was listed for
  std::vector<ElementShot> m_ElementShots;
  std::vector<ORV_Vertex*> m_SlotVertices;    // by slot
  std::vector<Gather> m_Gathers;              // by slot
  std::vector<VertexFactor> m_VertexFactors;  // by slot
  std::vector<int32_t> m_FirstVisible;        // by slot: its first receiving element shot
  // Patches of the shot that receive nothing, the shooter among them.
  std::vector<const ORV_Patch*> m_PassedOver;
  // The current face's point samples of ScanConvert, judged once every
  // element is drawn.
  std::vector<PointSample> m_PointSamples;
};
