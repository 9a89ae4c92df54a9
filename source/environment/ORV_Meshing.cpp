// Adaptive meshing: subdivision of elements at their edge midpoints,
// bisection of elements next to a subdivided neighbour, the merge of
// bisection halves, and the conforming passes that remove T-vertices.

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_EnvironmentProgress.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_SurfaceSampler.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"

namespace {

bool HasCorners(const ORV_Element* e) { return e->m_Vertex[0] && e->m_Vertex[1] && e->m_Vertex[2]; }

// A part of an element is lit or hidden as the element was.
void TakeLightFlags(ORV_Element& part, const ORV_Element& whole) {
  part.m_Lit = whole.m_Lit;
  part.m_Hidden = whole.m_Hidden;
  // The parts' bumps together hold the whole's light above its corners.
  part.m_MeanExcess = whole.m_MeanExcess;
}

bool UsesEndpoint(const ORV_Edge* edge, const ORV_Vertex* v) {
  return edge->m_Vertex[0] == v || edge->m_Vertex[1] == v;
}

// Midpoints are created at exactly this position and found by the same
// computation, so positions can be compared exactly.
ORV_Vector3 Midpoint(const ORV_Vertex* a, const ORV_Vertex* b) { return (a->m_Position + b->m_Position) * 0.5f; }

// Before an element is deleted outside a merge, its partner forgets it, so no
// element is left pointing at freed memory.
void DetachPartner(ORV_Element* e) {
  if (e->m_Partner && e->m_Partner->m_Partner == e) e->m_Partner->m_Partner = nullptr;
  e->m_Partner = nullptr;
}

// The reflectance of a new midpoint vertex between a and b on face: the
// diffuse reflectance of the host surface sampled at the midpoint (through the
// registered surface sampler). Without a host object for the instance (an
// environment loaded from a file, or an object gone from the scene) the
// midpoint takes the mean of its edge's end colours.
ORV_PackedColor MidpointColor(const ORV_Instance* instance, int face, const ORV_Vertex* a, const ORV_Vertex* b) {
  ORV_SurfaceSampler* sampler = Orv_GetSurfaceSampler();
  const ORV_Patch* patch = face >= 0 && face < instance->m_Patches.Count() ? instance->m_Patches[face] : nullptr;
  if (sampler && patch && patch->m_Vertex[0] && patch->m_Vertex[1] && patch->m_Vertex[2]) {
    const ORV_Vector3 bc = Orv_BaryCoords(patch->m_Vertex[0]->m_Position, patch->m_Vertex[1]->m_Position,
                                          patch->m_Vertex[2]->m_Position, Midpoint(a, b));
    ORV_Color3 diffuse;
    if (sampler->SampleDiffuse(instance, face, bc, diffuse)) return Orv_PackColor(diffuse);
  }
  return Orv_PackColor((Orv_UnpackColor(a->m_Color) + Orv_UnpackColor(b->m_Color)) * 0.5f);
}

}  // namespace

// The midpoint vertex of edge for the element corners (a, b) of face,
// splitting the edge when no neighbour has done so yet. Null when a vertex or
// edge cannot be allocated.
static ORV_Vertex* SplitEdge(ORV_Environment& env, ORV_Surface* s, ORV_Instance* instance, int face, ORV_Edge* edge,
                             ORV_Vertex* a, ORV_Vertex* b) {
  if (edge->IsSplit()) {
    const ORV_Edge* child = edge->m_Child[0];
    ORV_Vertex* first = child->m_Vertex[0];
    return (first == a || first == b) ? child->m_Vertex[1] : first;
  }
  // The halves run from the edge's own first endpoint to the midpoint and on
  // to its second endpoint.
  ORV_Vertex* v0 = edge->m_Vertex[0];
  ORV_Vertex* v1 = edge->m_Vertex[1];
  ORV_Vertex* m = s->CreateVertex(Midpoint(v0, v1));
  if (!m) return nullptr;
  ++env.m_NumVertices;
  m->m_Exitance = (v0->m_Exitance + v1->m_Exitance) * 0.5f;
  m->m_Normal = (v0->m_Normal + v1->m_Normal) * 0.5f;
  m->m_Color = MidpointColor(instance, face, v0, v1);

  bool created = false;
  ORV_Edge* half0 = s->CreateEdge(v0, m, &created);
  if (created) ++env.m_NumEdges;
  ORV_Edge* half1 = s->CreateEdge(m, v1, &created);
  if (created) ++env.m_NumEdges;
  if (!half0 || !half1) return nullptr;
  edge->m_Child[0] = half0;
  edge->m_Child[1] = half1;
  half0->m_Parent = edge;
  half1->m_Parent = edge;
  half0->CopyElementList(edge->m_Elements);
  half1->CopyElementList(edge->m_Elements);
  edge->m_Elements.Clear();
  v0->ReplaceEdge(edge, half0);
  m->AddEdge(half0);
  m->AddEdge(half1);
  v1->ReplaceEdge(edge, half1);
  return m;
}

// Lists onA on the half of split edge that ends at a, and onOther on the other half.
static void AttachToHalves(ORV_Edge* edge, const ORV_Vertex* a, ORV_Element* onA, ORV_Element* onOther) {
  const bool child0UsesA = UsesEndpoint(edge->m_Child[0], a);
  edge->m_Child[0]->AddElement(child0UsesA ? onA : onOther);
  edge->m_Child[1]->AddElement(child0UsesA ? onOther : onA);
}

void ORV_Environment::SubdivideElement(int face, ORV_Element* e) {
  if (!e) return;
  ORV_Patch* patch = e->m_Patch;
  ORV_Surface* s = patch ? patch->m_Surface : nullptr;
  ORV_Instance* instance = s ? s->m_Instance : nullptr;
  if (!instance) return;
  if (e->m_Partner) {
    if (ORV_Element* merged = RestoreBisected(e)) e = merged;
  }
  if (!HasCorners(e)) return;
  ORV_Vertex* corner[3] = {e->m_Vertex[0], e->m_Vertex[1], e->m_Vertex[2]};
  static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};  // AB, AC, BC
  ORV_Edge* edges[3];
  for (int k = 0; k < 3; ++k) {
    edges[k] = s->GetEdge(corner[kPairs[k][0]], corner[kPairs[k][1]]);
    if (!edges[k]) return;
  }
  ORV_Element* child[4];
  for (ORV_Element*& c : child) c = new ORV_Element(patch);
  if (!child[0] || !child[1] || !child[2] || !child[3]) {
    for (ORV_Element* c : child) delete c;
    return;
  }
  for (ORV_Element* c : child) TakeLightFlags(*c, *e);

  ORV_Vertex* mid[3];
  for (int k = 0; k < 3; ++k) {
    mid[k] = SplitEdge(*this, s, instance, face, edges[k], corner[kPairs[k][0]], corner[kPairs[k][1]]);
    if (!mid[k]) {
      for (ORV_Element* c : child) delete c;
      return;
    }
  }
  ORV_Vertex* const mab = mid[0];
  ORV_Vertex* const mac = mid[1];
  ORV_Vertex* const mbc = mid[2];
  // Inner edge k borders corner child k and the centre child.
  ORV_Edge* inner[3];
  ORV_Vertex* const innerEnds[3][2] = {{mab, mac}, {mab, mbc}, {mbc, mac}};
  for (int k = 0; k < 3; ++k) {
    bool created = false;
    inner[k] = s->CreateEdge(innerEnds[k][0], innerEnds[k][1], &created);
    if (created) ++m_NumEdges;
  }

  const float quarter = e->m_Area * 0.25f;
  child[0]->SetCorners(corner[0], mab, mac);
  child[1]->SetCorners(mab, corner[1], mbc);
  child[2]->SetCorners(mac, mbc, corner[2]);
  child[3]->SetCorners(mab, mbc, mac);
  for (ORV_Element* c : child) {
    c->m_Area = quarter;
    c->CheckConsistancy();
  }

  patch->ReplaceElement(e, child[0]);
  for (int k = 1; k < 4; ++k) patch->m_Elements.Append(child[k]);
  m_NumElements += 3;
  instance->m_NumElements += 3;

  for (ORV_Edge* edge : edges) edge->RemoveElement(e, nullptr);
  AttachToHalves(edges[0], corner[0], child[0], child[1]);
  AttachToHalves(edges[1], corner[0], child[0], child[2]);
  AttachToHalves(edges[2], corner[1], child[1], child[2]);
  for (int k = 0; k < 3; ++k) {
    if (!inner[k]) continue;
    inner[k]->AddElement(child[k]);
    inner[k]->AddElement(child[3]);
  }

  DetachPartner(e);
  delete e;
}

void ORV_Environment::BisectElement(ORV_Element* e) {
  if (!e) return;
  ORV_Patch* patch = e->m_Patch;
  ORV_Surface* s = patch ? patch->m_Surface : nullptr;
  ORV_Instance* instance = s ? s->m_Instance : nullptr;
  if (!instance || !HasCorners(e) || !e->NeedsBisect()) return;
  ORV_Vertex* const a = e->m_Vertex[0];
  ORV_Vertex* const b = e->m_Vertex[1];
  ORV_Vertex* const c = e->m_Vertex[2];
  ORV_Edge* const ab = s->GetEdge(a, b);
  ORV_Edge* const ac = s->GetEdge(a, c);
  ORV_Edge* const bc = s->GetEdge(b, c);
  if (!ab || !ac || !bc) return;

  // The split edge, its corners in the element's order, and the apex.
  ORV_Edge* split;
  ORV_Vertex *first, *second, *apex;
  if (ab->IsSplit()) {
    split = ab, first = a, second = b, apex = c;
  } else if (ac->IsSplit()) {
    split = ac, first = a, second = c, apex = b;
  } else {
    split = bc, first = b, second = c, apex = a;
  }
  const ORV_Edge* child0 = split->m_Child[0];
  ORV_Vertex* const m =
      child0->m_Vertex[1]->m_Position == Midpoint(first, second) ? child0->m_Vertex[1] : child0->m_Vertex[0];

  ORV_Element* h1 = new ORV_Element(patch);
  ORV_Element* h2 = new ORV_Element(patch);
  bool created = false;
  ORV_Edge* bisector = h1 && h2 ? s->CreateEdge(apex, m, &created) : nullptr;
  if (!bisector) {
    delete h1;
    delete h2;
    return;
  }
  if (created) ++m_NumEdges;
  TakeLightFlags(*h1, *e);
  TakeLightFlags(*h2, *e);

  if (split == ab) {
    h1->SetCorners(a, m, c);
    h2->SetCorners(m, b, c);
    ac->ReplaceElement(e, h1);
    bc->ReplaceElement(e, h2);
  } else if (split == ac) {
    h1->SetCorners(a, b, m);
    h2->SetCorners(m, b, c);
    ab->ReplaceElement(e, h1);
    bc->ReplaceElement(e, h2);
  } else {
    h1->SetCorners(a, b, m);
    h2->SetCorners(a, m, c);
    ab->ReplaceElement(e, h1);
    ac->ReplaceElement(e, h2);
  }
  split->m_Child[0]->ReplaceElement(e, UsesEndpoint(split->m_Child[0], first) ? h1 : h2);
  split->m_Child[1]->ReplaceElement(e, UsesEndpoint(split->m_Child[1], second) ? h2 : h1);

  const float half = e->m_Area * 0.5f;
  for (ORV_Element* h : {h1, h2}) {
    h->m_Area = half;
    h->CheckConsistancy();
  }
  h1->m_Partner = h2;
  h2->m_Partner = h1;
  for (ORV_Vertex* v : {a, b, c, m}) v->RemoveElement(e);
  bisector->AddElement(h1);
  bisector->AddElement(h2);

  patch->ReplaceElement(e, h1);
  patch->m_Elements.Append(h2);
  ++m_NumElements;
  ++instance->m_NumElements;
  DetachPartner(e);
  delete e;
}

ORV_Element* ORV_Environment::RestoreBisected(ORV_Element* e) {
  if (!e) return nullptr;
  ORV_Element* f = e->m_Partner;
  if (!f || f->m_Partner != e) return e;
  ORV_Patch* patch = e->m_Patch;
  ORV_Surface* s = patch ? patch->m_Surface : nullptr;
  ORV_Instance* instance = s ? s->m_Instance : nullptr;
  if (!instance || f->m_Patch != patch || !HasCorners(e) || !HasCorners(f)) return nullptr;

  ORV_Vertex* const a = e->GetNonSharedVertex();
  ORV_Vertex* const b = f->GetNonSharedVertex();
  if (!a || !b) return nullptr;
  const ORV_Vector3 mid = Midpoint(a, b);
  ORV_Vertex* m = nullptr;
  for (ORV_Vertex* v : e->m_Vertex)
    if (v->m_Position == mid) {
      m = v;
      break;
    }
  if (!m) return nullptr;
  ORV_Vertex* x = nullptr;
  for (ORV_Vertex* v : e->m_Vertex)
    if (v != a && v != m) {
      x = v;
      break;
    }
  if (!x) return nullptr;

  ORV_Edge* const xa = s->GetEdge(x, a);
  ORV_Edge* const xb = s->GetEdge(x, b);
  ORV_Edge* const ab = s->GetEdge(a, b);
  ORV_Edge* const am = s->GetEdge(a, m);
  ORV_Edge* const mb = s->GetEdge(m, b);
  ORV_Edge* const xm = s->GetEdge(x, m);
  // A split bisector would take its halves with it: leave such a mesh alone.
  if (!xa || !xb || !ab || !am || !mb || !xm || xm->IsSplit()) return nullptr;
  ORV_Element* g = new ORV_Element(patch);
  if (!g) return nullptr;
  // The merged element is lit where either half was, hidden where both were.
  g->m_Lit = e->m_Lit || f->m_Lit;
  g->m_Hidden = e->m_Hidden && f->m_Hidden;
  const float halves = e->m_Area + f->m_Area;
  if (halves > 0.0f) g->m_MeanExcess = (e->m_MeanExcess * e->m_Area + f->m_MeanExcess * f->m_Area) * (1.0f / halves);

  s->RemoveEdge(xm);
  --m_NumEdges;
  for (ORV_Edge* edge : {xa, xb, ab, am}) {
    edge->RemoveElement(e, nullptr);
    edge->RemoveElement(f, nullptr);
  }
  g->SetCorners(x, a, b);
  g->m_Area = e->m_Area * 2.0f;
  g->CheckConsistancy();
  xa->AddElement(g);
  xb->AddElement(g);
  ab->AddElement(g);

  patch->ReplaceElement(e, g);
  patch->RemoveElement(f);
  --m_NumElements;
  --instance->m_NumElements;
  delete xm;
  delete e;
  delete f;
  return g;
}

// One conforming pass kind, repeated until a full pass changes nothing: every
// element of every patch that needs it is refined, patch by patch, letting
// the host dispatch messages once per patch and refreshing the statistics
// after each pass. An operation that changed nothing (it could not allocate)
// does not count as a change, so the loop always ends.
template <class Needs, class Refine>
static void ConformPass(ORV_Environment& env, const char* status, Needs needs, Refine refine) {
  ORV_System* system = env.GetSystem();
  Orv_EnvironmentStatus(system, status);
  bool changed;
  do {
    changed = false;
    for (ORV_Instance* instance : env.m_Instances) {
      for (int p = 0; p < instance->m_Patches.Count(); ++p) {
        ORV_Patch* patch = instance->m_Patches[p];
        Orv_EnvironmentDispatch(system);
        const int count = patch->m_Elements.Count();
        for (int i = 0; i < count && i < patch->m_Elements.Count(); ++i) {
          ORV_Element* e = patch->m_Elements[i];
          if (!(e->*needs)()) continue;
          const int32_t before = env.m_NumElements;
          refine(p, e);
          if (env.m_NumElements != before) changed = true;
        }
      }
    }
    Orv_EnvironmentStats(system);
  } while (changed);
}

void ORV_Environment::FixMeshing() {
  ConformPass(*this, "Balancing Mesh...", &ORV_Element::NeedsSubdivision,
              [this](int p, ORV_Element* e) { SubdivideElement(p, e); });
  ConformPass(*this, "Anchoring Mesh...", &ORV_Element::NeedsBisect, [this](int, ORV_Element* e) { BisectElement(e); });
}
