#pragma once
// Environments made from the host's current scene for tests of the host
// interface: one instance per participating node, in walk order, with one
// patch per mesh face at the world positions the node's mesh has now, and
// vertices that reflect white. Also a test class for the global illumination
// light that the host can create by identity.

#include <string>

#include "MAXSystem/Orv_SceneEnumeration.h"
#include "host/ClassDesc.h"
#include "host/ClassDirectory.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "system/ORV_System.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ORV_SceneTestHelpers.h"

// Builds system's environment from the participating geometry at t; every
// vertex gets exitance (0.1 x its surface vertex index + 0.05, 0.5, 1).
inline void Orv_TestEnvironmentFromScene(ORV_System& system, TimeValue t = 0) {
  ORV_Environment& env = *system.GetEnvironment();
  env.DeleteEnvironment();
  ORV_Table<INode*> nodes;
  Orv_EnumerateRadGeometry(t, GetCOREInterface()->GetRootNode(), nodes, &system);
  for (INode* node : nodes) {
    bool mustDelete = false;
    Mesh* mesh = Orv_GetMeshFromINode(t, node, mustDelete);
    if (!mesh) continue;
    const Matrix3 tm = node->GetObjectTM(t);
    orv_test::MeshDesc desc;
    desc.name = node->GetName();
    for (int i = 0; i < mesh->getNumVerts(); ++i) {
      const Point3 p = mesh->getVert(i) * tm;
      desc.positions.push_back(ORV_Vector3(p.x, p.y, p.z));
    }
    for (const Face& f : mesh->faces) desc.faces.push_back({{int(f.v[0]), int(f.v[1]), int(f.v[2])}, 0});
    ORV_Instance* instance = orv_test::AddInstance(env, desc);
    instance->m_Name = node->GetName();  // desc.name points into the node
    if (mustDelete) delete mesh;
    int index = 0;
    for (ORV_Surface* s : instance->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) {
        v->m_Color = ORV_Color3(1.0f, 1.0f, 1.0f);
        v->m_Exitance = ORV_Color3(0.1f * float(index++) + 0.05f, 0.5f, 1.0f);
      }
  }
  env.m_Time = t;
  env.m_ValidState = ORV_ENV_VALID;
}

// A class descriptor for the global illumination light's identity that makes
// test lights; registered for the lifetime of the object.
class ORV_TestGlobalIllumClass : public ClassDesc {
 public:
  ORV_TestGlobalIllumClass() { ClassDirectory::Instance().Add(this, kPlugin); }
  ~ORV_TestGlobalIllumClass() override { ClassDirectory::Instance().RemovePlugin(kPlugin); }
  int IsPublic() override { return 0; }
  void* Create(bool) override { return static_cast<ReferenceTarget*>(new ORV_TestLight(ORV_GLOBALILLUMLIGHTCLASSID)); }
  const char* ClassName() override { return "Global Illum"; }
  SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
  Class_ID ClassID() override { return ORV_GLOBALILLUMLIGHTCLASSID; }
  const char* Category() override { return "Quenfor Graphics"; }

 private:
  static constexpr const char* kPlugin = "test-global-illum-class";
};
