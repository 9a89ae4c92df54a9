/*
 * Brings the light of a solution onto the scene's meshes as vertex colours, held in a modifier on
 * each node's stack. Orv_WriteVertexColors finds or adds the modifier, fills its table and
 * notifies its dependents; when the host next evaluates the stack, ModifyObject copies the table
 * into the mesh. The table belongs to the modifier, so nodes that share one also share its
 * colours, and Orv_UnshareVertexColorMods has to run before writing if each node is to keep its
 * own. Save and Load carry the table through the scene file.
 */
#include "MAXSystem/ORV_VertexColorMod.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "MAXSystem/Orv_SceneEnumeration.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_HostColor.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/IDerivedObject.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/TriObject.h"
#include "interface/ORV_DialogTemplates.h"

namespace {

class ORV_VertexColorClassDesc : public ClassDesc {
 public:
  int IsPublic() override { return 0; }
  // The cast to ReferenceTarget before the conversion to void* matters: NewVertexColorMod casts
  // the pointer back to exactly that type, and a different base could sit at another address.
  void* Create(bool loading) override { return static_cast<ReferenceTarget*>(new ORV_VertexColorMod(!loading)); }
  const char* ClassName() override { return "Orvane Vertex Color"; }
  SClass_ID SuperClassID() override { return OSM_CLASS_ID; }
  Class_ID ClassID() override { return ORV_VERTEXCOLORMODCLASSID; }
  const char* Category() override { return "Quenfor Graphics"; }
};

ORV_VertexColorClassDesc orv_VertexColorClassDesc;

// Accepts null. A match on the class id is what justifies the static_cast in
// Orv_FindVertexColorMod.
bool IsVertexColorMod(Modifier* mod) { return mod && mod->ClassID() == ORV_VERTEXCOLORMODCLASSID; }

// A new modifier made by the host from the registered class; the library's
// own descriptor when the host does not know the class (yet).
ORV_VertexColorMod* NewVertexColorMod() {
  void* made = CreateInstance(OSM_CLASS_ID, ORV_VERTEXCOLORMODCLASSID);
  if (!made) made = orv_VertexColorClassDesc.Create(false);
  // Classes hand out their instances as ReferenceTarget pointers.
  auto* target = static_cast<ReferenceTarget*>(made);
  auto* mod = dynamic_cast<ORV_VertexColorMod*>(target);
  // An object of some other type came back under this class id. Nothing holds it yet, so it is
  // disposed of here and the caller gets null.
  if (!mod) target->MaybeAutoDelete();
  return mod;
}

// Every node of the tree under node, parents before their children.
void CollectNodes(INode* node, std::vector<INode*>& nodes) {
  if (!node) return;
  nodes.push_back(node);
  for (int i = 0; i < node->NumberOfChildren(); ++i) CollectNodes(node->GetChildNode(i), nodes);
}

// Colours are read in batches, so that a count the chunk does not hold
// costs no more memory than the chunk's own bytes.
constexpr uint32_t kColorBatch = 4096;

}  // namespace

ClassDesc* Orv_GetVertexColorClassDesc() { return &orv_VertexColorClassDesc; }

ORV_VertexColorMod::ORV_VertexColorMod(bool create) : m_Created(create) {}

void ORV_VertexColorMod::ResetColorTab() {
  m_Colors.Clear();
  // LocalValidity reports this interval, so after a reset the modifier claims no valid time until
  // ModifyObject runs again.
  m_Validity = NEVER();
}

void ORV_VertexColorMod::ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode*) {
  m_Validity = FOREVER();
  if (!os || !os->obj) return;
  // Objects that are not triangle objects pass through with their colours untouched.
  auto* tri = dynamic_cast<TriObject*>(os->obj);
  if (tri && m_Colors.Count() > 0) {
    Mesh& mesh = tri->GetMesh();
    const int verts = mesh.getNumVerts();
    const int faces = mesh.getNumFaces();
    if (verts > 0 && faces > 0) {
      mesh.setNumVertCol(verts);
      mesh.setNumVCFaces(faces);
      // Fetched only after both sizes are set, because resizing may move the arrays.
      VertColor* colors = mesh.vertCol();
      TVFace* colorFaces = mesh.vcFace();
      for (int i = 0; i < verts; ++i) {
        // The mesh can have more vertices than the table if it changed after the colours were
        // written. With 5 colours and 8 vertices, vertices 5 to 7 turn white.
        const Color c = i < m_Colors.Count() ? m_Colors[i] : Color(1.0f, 1.0f, 1.0f);
        colors[i] = VertColor(c.r, c.g, c.b);
      }
      for (int f = 0; f < faces; ++f) {
        const Face& face = mesh.faces[size_t(f)];
        // There is one colour per mesh vertex, so the colour faces reuse the geometry's vertex
        // indices unchanged.
        colorFaces[f].setTVerts(face.v[0], face.v[1], face.v[2]);
      }
    }
  }
  NotifyDependents(Interval(t, t), PART_VERTCOLOR | PART_TOPO, REFMSG_CHANGE);
  os->obj->UpdateValidity(VERTCOLOR_CHAN_NUM, m_Validity);
}

// The rollup pointer is not copied and starts as null, so the copy can never delete a page that
// belongs to the original.
ORV_VertexColorMod* ORV_VertexColorMod::Clone() const {
  auto* copy = new ORV_VertexColorMod(true);
  copy->m_Colors = m_Colors;
  copy->m_Validity = m_Validity;
  return copy;
}

IOResult ORV_VertexColorMod::Save(ISave* isave) {
  const IOResult base = Modifier::Save(isave);
  if (base != IO_OK) return base;
  const int32_t count = m_Colors.Count();
  std::vector<float> values;
  values.reserve(size_t(count) * 3);
  // Flattened to plain floats so that the file layout does not depend on how Color is laid out in
  // memory. Two colours give a chunk body of 28 bytes: 4 for the count and 24 for the values.
  for (const Color& c : m_Colors) values.insert(values.end(), {c.r, c.g, c.b});
  uint32_t written = 0;
  isave->BeginChunk(ORV_VERTEXCOLOR_CHUNK);
  IOResult result = isave->Write(&count, sizeof count, &written);
  if (result == IO_OK && count > 0)
    result = isave->Write(values.data(), uint32_t(values.size() * sizeof(float)), &written);
  // Reached after a failed write too, so that each BeginChunk has its EndChunk; the failure is
  // still returned.
  isave->EndChunk();
  return result;
}

IOResult ORV_VertexColorMod::Load(ILoad* iload) {
  ResetColorTab();
  IOResult result = Modifier::Load(iload);
  if (result != IO_OK) return result;
  // Chunks with another id are opened and closed without being read. The loop ends on the first
  // result other than IO_OK, and IO_END is the normal one.
  while ((result = iload->OpenChunk()) == IO_OK) {
    if (iload->CurChunkID() == ORV_VERTEXCOLOR_CHUNK) {
      int32_t count = 0;
      uint32_t read = 0;
      result = iload->Read(&count, sizeof count, &read);
      if (result == IO_OK && count < 0) result = IO_ERROR;
      std::vector<float> values;
      for (uint32_t done = 0; result == IO_OK && done < uint32_t(count);) {
        // A count of 10000 is read as 4096, 4096 and 1808 colours. The buffer grows by one batch
        // at a time, so a failing read stops the growth.
        const uint32_t batch = std::min(kColorBatch, uint32_t(count) - done);
        values.resize(size_t(done + batch) * 3);
        result = iload->Read(values.data() + size_t(done) * 3, batch * uint32_t(3 * sizeof(float)), &read);
        done += batch;
      }
      if (result == IO_OK) {
        // The table is filled only once every batch has been read, so a failed read never leaves
        // half a set of colours.
        m_Colors.SetCount(count);
        for (int i = 0; i < count; ++i)
          m_Colors[i] = Color(values[size_t(i) * 3], values[size_t(i) * 3 + 1], values[size_t(i) * 3 + 2]);
      }
    }
    iload->CloseChunk();
    if (result != IO_OK) {
      // Also drops colours that an earlier chunk of the same modifier delivered.
      ResetColorTab();
      return result;
    }
  }
  return result == IO_END ? IO_OK : result;
}

// ------------------------------------------------------------- on the scene

ORV_VertexColorMod* Orv_FindVertexColorMod(INode* node) {
  if (!node) return nullptr;
  Object* evaluated = node->EvalWorldState(GetCOREInterface()->GetTime()).obj;
  // Nodes that evaluate to something other than geometry are ruled out. A node that evaluates to
  // nothing is still searched.
  if (evaluated && evaluated->SuperClassID() != GEOMOBJECT_CLASS_ID) return nullptr;
  for (Object* obj = node->GetObjectRef(); obj && obj->SuperClassID() == GEN_DERIVOB_CLASS_ID;) {
    auto* derived = static_cast<IDerivedObject*>(obj);
    for (int i = 0; i < derived->NumModifiers(); ++i)
      if (IsVertexColorMod(derived->GetModifier(i))) return static_cast<ORV_VertexColorMod*>(derived->GetModifier(i));
    obj = derived->GetObjRef();
  }
  return nullptr;
}

void Orv_RemoveVertexColorMods(INode* node) {
  if (!node) return;
  for (Object* obj = node->GetObjectRef(); obj && obj->SuperClassID() == GEN_DERIVOB_CLASS_ID;) {
    auto* derived = static_cast<IDerivedObject*>(obj);
    for (int i = 0; i < derived->NumModifiers();) {
      if (IsVertexColorMod(derived->GetModifier(i)))
        derived->DeleteModifier(i);  // the next modifier moved into index i
      else
        ++i;
    }
    // Fetched before the references move, because derived may be gone after the Release and the
    // walk goes on from here.
    Object* below = derived->GetObjRef();
    if (derived->NumModifiers() == 0 && !derived->IsLocked() && below) {
      // Its holders (the node, an outer derived object, instances) now hold
      // the object below; the empty derived object goes with the last one.
      derived->AddRef();
      derived->TransferReferences(below);
      below->NotifyDependents(FOREVER(), PART_ALL, REFMSG_STRUCTURE_CHANGED);
      derived->Release();
    }
    obj = below;
  }
}

void Orv_UnshareVertexColorMods() {
  std::vector<INode*> nodes;
  CollectNodes(GetCOREInterface()->GetRootNode(), nodes);
  std::unordered_map<ORV_VertexColorMod*, std::vector<INode*>> users;
  std::vector<ORV_VertexColorMod*> order;  // first use, so that the removal order is the scene's
  for (INode* node : nodes) {
    ORV_VertexColorMod* mod = Orv_FindVertexColorMod(node);
    if (!mod) continue;
    std::vector<INode*>& list = users[mod];
    if (list.empty()) order.push_back(mod);
    list.push_back(node);
  }
  // Removal waits until the whole scene has been scanned, so that every user is counted first.
  // With A and B sharing a modifier and C having its own, A and B both lose theirs and C keeps
  // its. From here on mod serves only as a map key: the modifier may already be gone, so it must
  // not be dereferenced.
  for (ORV_VertexColorMod* mod : order) {
    const std::vector<INode*>& list = users[mod];
    if (list.size() < 2) continue;
    for (INode* node : list) Orv_RemoveVertexColorMods(node);
  }
}

// Needs a non-null node, since its object reference is read when no modifier is found. Patches are
// matched to mesh faces by index.
bool Orv_WriteVertexColors(TimeValue t, INode* node, const ORV_Instance& instance) {
  ORV_VertexColorMod* mod = Orv_FindVertexColorMod(node);
  if (!mod) {
    mod = NewVertexColorMod();
    if (!mod) return false;
    // Wrapping the node's current object reference places the new modifier above everything
    // already on the stack.
    IDerivedObject* derived = CreateDerivedObject(node->GetObjectRef());
    derived->AddModifier(mod);
    node->SetObjectRef(derived);
  }
  // Done before the mesh is fetched: with an empty table ModifyObject leaves the mesh's colours
  // alone during that evaluation.
  mod->ResetColorTab();

  bool mustDelete = false;
  TriObject* tri = Orv_GetTriObjectFromINode(t, node, mustDelete);
  if (!tri) return false;
  const Mesh& mesh = tri->GetMesh();
  const int verts = mesh.getNumVerts();
  mod->m_Colors.SetCount(verts);
  // Vertices that no usable face reaches stay black. ModifyObject's white applies only to vertices
  // beyond the table.
  for (Color& c : mod->m_Colors) c = Color(0.0f, 0.0f, 0.0f);
  const int faces = std::min(mesh.getNumFaces(), int(instance.m_Patches.Count()));
  for (int f = 0; f < faces; ++f) {
    const Face& face = mesh.faces[size_t(f)];
    const ORV_Patch* patch = instance.m_Patches[f];
    if (!patch || face.v[0] >= uint32_t(verts) || face.v[1] >= uint32_t(verts) || face.v[2] >= uint32_t(verts))
      continue;
    for (int k = 0; k < 3; ++k)
      if (const ORV_Vertex* corner = patch->m_Vertex[k])
        mod->m_Colors[int(face.v[k])] = Orv_Color3ToMAXColor(corner->GetAdjustedExitance(true, false));
  }
  // Sent after the table is complete, so that an evaluation it triggers sees the final colours.
  mod->NotifyDependents(FOREVER(), PART_VERTCOLOR, REFMSG_CHANGE, 0xfffffff0u, true);
  // Comes last because mesh is a reference into tri.
  if (mustDelete) tri->MaybeAutoDelete();
  return true;
}

void ORV_VertexColorMod::BeginEditParams(Interface* ip, uint32_t, ReferenceTarget*) {
  const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(ORV_IDD_VERTEXCOLOR);
  if (!ip || !dialog || m_Rollup) return;
  // The callback captures this, so the modifier must outlive the page. Clearing the pointer on
  // Destroy keeps EndEditParams from deleting a page that has already gone.
  m_Rollup = ip->AddRollupPage(*dialog, GetObjectName(), [this](ORV_DialogPage&, const ORV_DialogMessage& message) {
    if (message.type == ORV_DialogMessageType::Destroy) m_Rollup = nullptr;
    return false;
  });
}

void ORV_VertexColorMod::EndEditParams(Interface* ip, uint32_t, ReferenceTarget*) {
  if (ip && m_Rollup) ip->DeleteRollupPage(m_Rollup);
  m_Rollup = nullptr;
}
