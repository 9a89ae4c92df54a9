/*
 * Builders add walls, plates or a sphere to an environment with a chosen reflectance, and Emit
 * then gives their patches energy to shoot. TotalUnsentPower and EffectiveReflectance read back
 * values that a test can compare with the solver's results. The last functions work on a whole
 * system instead: they give a lamp node an emitting material and run frame 0 up to its first
 * radiance query.
 */
#include "tests/support/SolverTestScene.h"

namespace orv_solver_test {

void Emit(ORV_Instance* instance, const ORV_Color3& e) {
  for (ORV_Patch* p : instance->m_Patches) {
    // Replaces any unshot energy already there, while the state flag is added to those the patch
    // has.
    p->m_Unshot = e;
    p->m_State |= ORV_PATCH_DIRECTSOURCE;
  }
}

double TotalUnsentPower(const ORV_Environment& env) {
  double sum = 0.0;
  for (const ORV_Instance* instance : env.m_Instances)
    for (const ORV_Patch* p : instance->m_Patches) sum += Orv_UnsentPower(p);
  return sum;
}

std::vector<ORV_Instance*> BuildBox(ORV_Environment& env, const int cells[6], float rho) {
  using orv_hemi_test::AddWall;
  const ORV_Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Each wall is given a centre, two unit half-axes and a normal pointing into the box. The
  // ceiling at z = 2 faces -z, and the box spans -1 to 1 in x and y and 0 to 2 in z.
  return {AddWall(env, "Ceiling", cells[0], ORV_Vector3(0, 0, 2), x, y, -z, rho),
          AddWall(env, "WallXMinus", cells[1], ORV_Vector3(-1, 0, 1), y, z, x, rho),
          AddWall(env, "WallXPlus", cells[2], ORV_Vector3(1, 0, 1), y, z, -x, rho),
          AddWall(env, "WallYMinus", cells[3], ORV_Vector3(0, -1, 1), x, z, y, rho),
          AddWall(env, "WallYPlus", cells[4], ORV_Vector3(0, 1, 1), x, z, -y, rho),
          AddWall(env, "Floor", cells[5], ORV_Vector3(0, 0, 0), x, y, z, rho)};
}

ORV_Instance* AddPlate(ORV_Environment& env, const char* name, float side, float height, int cells, bool up,
                       float rho) {
  const float h = side * 0.5f;
  // Flipping v for a downward plate keeps u cross v on the same side as the normal.
  const ORV_Vector3 u(h, 0, 0), v(0, up ? h : -h, 0);
  return orv_hemi_test::AddWall(env, name, cells, ORV_Vector3(0, 0, height), u, v, ORV_Vector3(0, 0, up ? 1.0f : -1.0f),
                                rho);
}

ORV_Instance* AddSphere(ORV_Environment& env, float r, int bands, int sectors, float rho) {
  orv_test::MeshDesc desc;
  desc.name = "Sphere";
  desc.positions.push_back(ORV_Vector3(0, 0, r));
  // The rings lie between the poles, so bands must be at least 2. With 4 bands and 8 sectors there
  // are 26 vertices: pole 0, rings 1 to 24 and south pole 25.
  for (int i = 1; i < bands; ++i) {
    const double theta = M_PI * i / bands;
    for (int k = 0; k < sectors; ++k) {
      const double phi = 2.0 * M_PI * k / sectors;
      desc.positions.push_back(ORV_Vector3(static_cast<float>(r * std::sin(theta) * std::cos(phi)),
                                           static_cast<float>(r * std::sin(theta) * std::sin(phi)),
                                           static_cast<float>(r * std::cos(theta))));
    }
  }
  desc.positions.push_back(ORV_Vector3(0, 0, -r));
  const int south = static_cast<int>(desc.positions.size()) - 1;
  // The remainder closes the ring: with 8 sectors, ring(2, 8) is 9, the same vertex as ring(2, 0).
  auto ring = [sectors](int i, int k) { return 1 + (i - 1) * sectors + (k % sectors); };
  for (int k = 0; k < sectors; ++k) {
    // The corner order here and below makes the triangles face the centre, in agreement with the
    // vertex normals.
    desc.faces.push_back({{0, ring(1, k + 1), ring(1, k)}, 0});
    desc.faces.push_back({{south, ring(bands - 1, k), ring(bands - 1, k + 1)}, 0});
    for (int i = 1; i < bands - 1; ++i) {
      desc.faces.push_back({{ring(i, k), ring(i, k + 1), ring(i + 1, k + 1)}, 0});
      desc.faces.push_back({{ring(i, k), ring(i + 1, k + 1), ring(i + 1, k)}, 0});
    }
  }
  ORV_Instance* instance = orv_test::AddInstance(env, desc);
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) {
    // The sphere is centred on the origin, so the negated direction of a vertex is its inward
    // normal.
    v->m_Normal = -v->m_Position.Normalized();
    v->m_Color = ORV_Color3(rho, rho, rho);
  }
  return instance;
}

float EffectiveReflectance(const ORV_Instance* instance) {
  const ORV_Vertex* v = instance->m_Surfaces[0]->m_Vertices[0];
  // Three weights of 0.333 make 0.999. One vertex can stand for all three because the builders use
  // a uniform colour.
  return Orv_UnpackColor(v->m_Color).r * 0.999f;
}

void MakeCornellLampEmit(INode* light) {
  auto* lamp = new ORV_TestRadiosityMtl;
  lamp->m_Emission = Color(17.0f, 12.0f, 4.0f);
  lamp->m_DiffuseColor = Color(0.78f, 0.78f, 0.78f);
  // UpdateSurface copies these flags over the surface's own, so the default specular flag is
  // dropped.
  lamp->m_SurfaceFlags = ORV_SURFACE_DIFFUSE | ORV_SURFACE_SYSTEMMESHING;
  light->SetMtl(lamp);
}

ORV_SolverContext FrameZeroQuery(const char* objectName) {
  ORV_SolverContext query;
  query.m_Time = 0;
  query.m_ObjectName = objectName;
  query.m_Face = 0;
  // The weights add up to 1, which puts the point inside the face.
  query.m_Barycentric = ORV_Vector3(0.3f, 0.3f, 0.4f);
  return query;
}

ORV_Color3 RenderFrameZero(ORV_System& system, const char* objectName) {
  // Ends the render in progress before a new one begins; the query must come after FrameBegin.
  system.RenderEnd(0);
  system.RenderBegin(0, 0);
  system.FrameBegin(0, nullptr, nullptr);
  ORV_SolverContext query = FrameZeroQuery(objectName);
  system.FindRadiance(query);
  return query.m_Radiance;
}

}  // namespace orv_solver_test
