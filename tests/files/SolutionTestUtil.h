/*
 * Supplies the systems, scripted answers, filled environments and comparisons that the
 * solution-file tests share. In a round trip a test fills one system's environment with
 * BuildLitEnvironment, saves it, loads it into a second system and hands both environments to
 * ExpectSameEnvironment. Objects of two environments never share addresses, so links are turned
 * into positions in the owning tables before they are compared. A Messages object must exist
 * before the call whose message boxes it is to answer, and it does so until it goes out of scope.
 */
#pragma once
// Helpers for the solution-file tests: a system with a recording host and
// the built-in importer and exporter registered, a scripted message
// responder, a meshed and lit environment, and a field-by-field comparison
// of two environments through table indices.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "files/ORV_ExporterModule.h"
#include "files/ORV_ImporterModule.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/CBFileTestUtil.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ORV_RecordingHost.h"

namespace soltest {

// A system of its own with the recording host (valid environments, 160
// ticks a frame) and the two solution modules.
class SolutionSystem {
 public:
  SolutionSystem() {
    // Allocated with new because the system takes ownership; a test must not delete it, and must
    // not use m_Host once the system is gone.
    m_Host = new ORV_RecordingHost;
    m_System.SetHostInterface(m_Host);
    // Without the two registrations the system's manager finds no worker for any file name, and
    // loads and saves would be refused.
    m_System.RegisterModule(Orv_GetImporterModule());
    m_System.RegisterModule(Orv_GetExporterModule());
  }
  ORV_System m_System;
  ORV_RecordingHost* m_Host;  // owned by m_System
};

// Records every message; answers from the script, then with the default.
class Messages {
 public:
  // Starts recording at once. Objects may be nested: while an inner one lives, it receives the
  // messages.
  explicit Messages(std::vector<int> answers = {}) : m_Responder(std::move(answers)), m_Scope(&m_Responder) {}
  // Copies only text and caption, which most checks need; style and owner are reached through
  // Last.
  std::vector<std::pair<std::string, std::string>> Shown() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ORV_Message& m : m_Responder.Messages()) out.emplace_back(m.text, m.caption);
    return out;
  }
  size_t Count() const { return m_Responder.Messages().size(); }
  // Needs at least one recorded message, since an empty list has no last entry. The reference
  // points into the responder, so use it before further messages arrive.
  const ORV_Message& Last() const { return m_Responder.Messages().back(); }

 private:
  // Declared before m_Scope so that it is built first and destroyed last; the scope holds its
  // address for its whole life.
  ORV_ScriptedResponder m_Responder;
  ORV_ScopedResponder m_Scope;
};

// Gives every stored field of the environment a value of its own: two
// instances (one with two surfaces), subdivided, bisected by FixMeshing (so
// partners and split edges exist), and lit.
inline void BuildLitEnvironment(ORV_Environment& env) {
  using namespace orv_test;
  ORV_Instance* pair = AddInstance(env, PairMesh());
  env.SubdivideElement(0, pair->m_Patches[0]->m_Elements[0]);
  env.FixMeshing();
  ORV_Instance* grid = AddInstance(env, GridMesh(3, 2, 2.0f, 2));
  env.SubdivideElement(0, grid->m_Patches[0]->m_Elements[0]);
  // A new patch has a single element, so index 1 exists only because of the call above. The patch
  // ends up split at two levels, with parent and child edges to store.
  env.SubdivideElement(0, grid->m_Patches[0]->m_Elements[1]);
  env.FixMeshing();

  // Spans frames -1 to 3 at 160 ticks a frame, and m_Time below is frame 1. A test that loads this
  // environment has to ask for a frame in that span.
  env.m_Interval.Set(-160, 480);
  env.m_Time = 160;
  env.m_Bound.m_Min = ORV_Vector3(-1, -2, -3);
  env.m_Bound.m_Max = ORV_Vector3(7, 8, 9);
  env.m_ValidState = 2;
  env.m_MaxIntensity = 3.25f;
  env.m_Flags = ORV_CRITERIA_SPECULAR | ORV_CRITERIA_MAXGRADIENT | ORV_CRITERIA_MINSUBDIVISIONS;
  env.m_TotalUnshot = 12.5f;
  env.m_TotalArea = 40.0f;
  env.m_Interreflection = ORV_Color3(1.5f, 1.25f, 1.125f);
  env.m_Ambient = ORV_Color3(0.01f, 0.02f, 0.03f);
  // Runs on through instances and their surfaces without a restart, so no two of them share a
  // value. The pair is 1 and its surface 2; the grid is 3 and its surfaces 4 and 5.
  int k = 0;
  for (ORV_Instance* in : env.m_Instances) {
    ++k;
    // The quotation marks inside the name check that it is carried through the file unchanged.
    in->m_Name = k == 1 ? "Pair \"one\"" : "Grid";
    in->m_Bound.m_Min = ORV_Vector3(0.5f * k, -1, 0);
    in->m_Bound.m_Max = ORV_Vector3(4, 4, 0.25f * k);
    in->m_WorldToObject = ORV_Matrix4(true);
    in->m_WorldToObject.Translate(ORV_Vector3(1.0f * k, 2, 3));
    in->m_NormalTransform = ORV_Matrix4(true);
    in->m_NormalTransform[1][2] = 0.5f;
    // The element above was written by hand into an identity matrix, so the flags must be worked
    // out again; ExpectMatrixEq compares IsIdentity as well as the elements.
    in->m_NormalTransform.CheckFlags();
    in->m_State = ORV_INSTANCE_CHANGED;
    in->m_Reserved = 0xCAFE0000u + k;
    for (ORV_Surface* s : in->m_Surfaces) {
      ++k;
      s->m_Flags = 0x1C5u + k;
      s->m_IOR = 1.33f;
      s->m_Diffuse = ORV_Color3(0.8f, 0.5f, 0.25f);
      for (int c = 0; c < 3; ++c) s->m_Colors[c] = ORV_Color3(0.1f * c, 0.2f, 0.3f + k);
      for (int c = 0; c < 3; ++c) s->m_Params[c] = 0.5f + c;
      s->m_Param = 77u + k;
      s->m_Opacity = 0.75f;
      s->m_MinSubdivisions = 2;
      s->m_MaxArea = 5.5f;
      s->m_MaxGradient = 0.2f;
      s->m_MinArea = 0.125f;
      s->m_MaterialID = 3u + k;
      // One bit for each surface: 4, 16 and 32 for k of 2, 4 and 5.
      s->m_SmoothGroup = 1u << k;
      // True for surfaces 2 and 4 and false for 5, so both kinds of list are stored.
      s->m_Exclusion.m_Include = k % 2 == 0;
      s->m_Exclusion.Append(ORV_String("Light01"));
      s->m_Exclusion.Append(ORV_String(k % 2 ? "Omni" : "Spot"));
      s->m_TotalArea = 8.0f * k;
      s->m_Reserved = 0x1234u + k;
      int v = 0;
      for (ORV_Vertex* x : s->m_Vertices) {
        // Counted up before use, so v starts at 1 and the division in the exitance below never
        // meets zero.
        ++v;
        // Of unit length, as 0.36 and 0.64 add up to 1.
        x->m_Normal = ORV_Vector3(0.0f, 0.6f, 0.8f);
        x->m_Exitance = ORV_Color3(0.1f * v, 0.05f * k, 1.0f / v);
        // The green part cycles through 0.3, 0.6 and 0 and so stays below 1 however many vertices
        // there are.
        x->m_Color = Orv_PackColor(ORV_Color3(0.9f, 0.3f * (v % 3), 0.1f));
      }
    }
    int p = 0;
    for (ORV_Patch* x : in->m_Patches) {
      ++p;
      x->m_Unshot = ORV_Color3(0.5f * p, 0.25f, 2.0f);
      x->m_Reflectance = Orv_PackColor(ORV_Color3(0.7f, 0.6f, 0.05f * p));
      // Alternates 1, 0, 1 and so on, so a loader that gave all patches the same state would be
      // caught.
      x->m_State = p % 2;
    }
  }
}

// Index of p in table, -1 for null (and -2 for a pointer of no entry).
template <class T>
int IndexOf(const ORV_Table<T*>& table, const T* p) {
  if (!p) return -1;
  // The cast is there only because the table stores non-const pointers; nothing is changed through
  // it.
  const int i = table.Find(const_cast<T*>(p));
  return i >= 0 ? i : -2;
}

// The edges of a vertex, or elements of an edge, as sorted indices.
inline std::vector<int> EdgeIndices(const ORV_Surface* s, const ORV_Vertex* v) {
  std::vector<int> out;
  for (const ORV_Edge* e : v->m_Edges) out.push_back(IndexOf(s->m_Edges, e));
  // The reader rebuilds these lists and may fill them in another order; sorting leaves only the
  // membership to compare.
  std::sort(out.begin(), out.end());
  return out;
}
inline std::vector<std::pair<int, int>> ElementIndices(const ORV_Instance* in, const ORV_Edge* e) {
  // An element is named by patch and position, because every patch has its own element table and a
  // position alone would be ambiguous.
  std::vector<std::pair<int, int>> out;
  for (const ORV_Element* el : e->m_Elements)
    out.emplace_back(IndexOf(in->m_Patches, el->m_Patch), IndexOf(el->m_Patch->m_Elements, el));
  std::sort(out.begin(), out.end());
  return out;
}

inline void ExpectMatrixEq(const ORV_Matrix4& a, const ORV_Matrix4& b) {
  EXPECT_TRUE(a == b);
  // Catches a matrix whose elements are right but whose flags were not restored.
  EXPECT_EQ(a.IsIdentity(), b.IsIdentity());
}

// Every field, link (by index) and counter the file stores, and the lists
// the reader rebuilds, are the same in a and b. With colors clear the
// vertex colours are not compared (files before version 117).
inline void ExpectSameEnvironment(const ORV_Environment& a, const ORV_Environment& b, bool colors = true) {
  // Takes the original as a and the loaded environment as b; some checks below look at b alone.
  // Floats are compared exactly, so the file has to keep their full precision.
  EXPECT_EQ(a.m_Interval, b.m_Interval);
  EXPECT_EQ(a.m_Time, b.m_Time);
  EXPECT_EQ(a.m_Bound.m_Min, b.m_Bound.m_Min);
  EXPECT_EQ(a.m_Bound.m_Max, b.m_Bound.m_Max);
  EXPECT_EQ(a.m_ValidState, b.m_ValidState);
  EXPECT_EQ(a.m_MaxIntensity, b.m_MaxIntensity);
  EXPECT_EQ(a.m_Flags, b.m_Flags);
  EXPECT_EQ(a.m_TotalUnshot, b.m_TotalUnshot);
  EXPECT_EQ(a.m_TotalArea, b.m_TotalArea);
  EXPECT_EQ(a.m_Interreflection, b.m_Interreflection);
  EXPECT_EQ(a.m_Ambient, b.m_Ambient);
  EXPECT_EQ(a.NumInstances(), b.NumInstances());
  EXPECT_EQ(a.NumSurfaces(), b.NumSurfaces());
  EXPECT_EQ(a.NumPatches(), b.NumPatches());
  EXPECT_EQ(a.NumElements(), b.NumElements());
  EXPECT_EQ(a.NumVertices(), b.NumVertices());
  EXPECT_EQ(a.NumEdges(), b.NumEdges());
  // Counts are asserted wherever a loop below indexes both tables by one counter. A failed ASSERT
  // leaves only this function; the calling test goes on.
  ASSERT_EQ(a.m_Instances.Count(), b.m_Instances.Count());
  for (int i = 0; i < a.m_Instances.Count(); ++i) {
    const ORV_Instance* x = a.m_Instances[i];
    const ORV_Instance* y = b.m_Instances[i];
    SCOPED_TRACE("instance " + std::to_string(i));
    // The back link must lead to the loaded environment itself, so this is one of the few places
    // where an address is compared.
    EXPECT_EQ(y->m_Environment, &b);
    EXPECT_TRUE(x->m_Name == y->m_Name);
    EXPECT_EQ(x->m_Bound.m_Min, y->m_Bound.m_Min);
    EXPECT_EQ(x->m_Bound.m_Max, y->m_Bound.m_Max);
    ExpectMatrixEq(x->m_WorldToObject, y->m_WorldToObject);
    ExpectMatrixEq(x->m_NormalTransform, y->m_NormalTransform);
    EXPECT_EQ(x->m_State, y->m_State);
    EXPECT_EQ(x->m_Reserved, y->m_Reserved);
    EXPECT_EQ(x->m_NumElements, y->m_NumElements);
    // Neither the flags nor the object reference comes from the file, so both must be empty after
    // loading, whatever the original held.
    EXPECT_EQ(y->m_Flags, 0);
    EXPECT_EQ(y->m_ObjectRef, nullptr);
    ASSERT_EQ(x->m_Surfaces.Count(), y->m_Surfaces.Count());
    for (int si = 0; si < x->m_Surfaces.Count(); ++si) {
      const ORV_Surface* s = x->m_Surfaces[si];
      const ORV_Surface* t = y->m_Surfaces[si];
      SCOPED_TRACE("surface " + std::to_string(si));
      EXPECT_EQ(t->m_Instance, y);
      EXPECT_EQ(s->m_Flags, t->m_Flags);
      EXPECT_EQ(s->m_IOR, t->m_IOR);
      EXPECT_EQ(s->m_Diffuse, t->m_Diffuse);
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s->m_Colors[c], t->m_Colors[c]);
        EXPECT_EQ(s->m_Params[c], t->m_Params[c]);
      }
      EXPECT_EQ(s->m_Param, t->m_Param);
      EXPECT_EQ(s->m_Opacity, t->m_Opacity);
      EXPECT_EQ(s->m_MinSubdivisions, t->m_MinSubdivisions);
      EXPECT_EQ(s->m_MaxArea, t->m_MaxArea);
      EXPECT_EQ(s->m_MaxGradient, t->m_MaxGradient);
      EXPECT_EQ(s->m_MinArea, t->m_MinArea);
      EXPECT_EQ(s->m_MaterialID, t->m_MaterialID);
      EXPECT_EQ(s->m_SmoothGroup, t->m_SmoothGroup);
      EXPECT_EQ(s->m_Exclusion.m_Include, t->m_Exclusion.m_Include);
      ASSERT_EQ(s->m_Exclusion.Count(), t->m_Exclusion.Count());
      for (int n = 0; n < s->m_Exclusion.Count(); ++n) EXPECT_TRUE(s->m_Exclusion[n] == t->m_Exclusion[n]);
      EXPECT_EQ(s->m_TotalArea, t->m_TotalArea);
      EXPECT_EQ(s->m_Reserved, t->m_Reserved);
      EXPECT_EQ(s->m_BaseVertexCount, t->m_BaseVertexCount);
      ASSERT_EQ(s->m_Vertices.Count(), t->m_Vertices.Count());
      ASSERT_EQ(s->m_Edges.Count(), t->m_Edges.Count());
      for (int vi = 0; vi < s->m_Vertices.Count(); ++vi) {
        const ORV_Vertex* v = s->m_Vertices[vi];
        const ORV_Vertex* w = t->m_Vertices[vi];
        EXPECT_EQ(w->m_Surface, t);
        EXPECT_EQ(v->m_Position, w->m_Position);
        EXPECT_EQ(v->m_Normal, w->m_Normal);
        EXPECT_EQ(v->m_Exitance, w->m_Exitance);
        if (colors) {
          EXPECT_TRUE(v->m_Color == w->m_Color);
        }
        EXPECT_EQ(EdgeIndices(s, v), EdgeIndices(t, w)) << "vertex " << vi;
        for (const ORV_Edge* e : w->m_Edges) EXPECT_FALSE(e->IsSplit()) << "a vertex lists a split edge";
      }
      for (int ei = 0; ei < s->m_Edges.Count(); ++ei) {
        const ORV_Edge* e = s->m_Edges[ei];
        const ORV_Edge* f = t->m_Edges[ei];
        SCOPED_TRACE("edge " + std::to_string(ei));
        for (int k = 0; k < 2; ++k) {
          // A missing child gives -1 on both sides, so an edge split in only one environment is
          // reported as well.
          EXPECT_EQ(IndexOf(s->m_Vertices, e->m_Vertex[k]), IndexOf(t->m_Vertices, f->m_Vertex[k]));
          EXPECT_EQ(IndexOf(s->m_Edges, e->m_Child[k]), IndexOf(t->m_Edges, f->m_Child[k]));
        }
        EXPECT_EQ(IndexOf(s->m_Edges, e->m_Parent), IndexOf(t->m_Edges, f->m_Parent));
        EXPECT_EQ(ElementIndices(x, e), ElementIndices(y, f));
      }
    }
    ASSERT_EQ(x->m_Patches.Count(), y->m_Patches.Count());
    for (int pi = 0; pi < x->m_Patches.Count(); ++pi) {
      const ORV_Patch* p = x->m_Patches[pi];
      const ORV_Patch* q = y->m_Patches[pi];
      SCOPED_TRACE("patch " + std::to_string(pi));
      EXPECT_EQ(IndexOf(x->m_Surfaces, p->m_Surface), IndexOf(y->m_Surfaces, q->m_Surface));
      EXPECT_EQ(p->m_Unshot, q->m_Unshot);
      EXPECT_EQ(p->m_Area, q->m_Area);
      EXPECT_TRUE(p->m_Reflectance == q->m_Reflectance);
      EXPECT_EQ(p->m_State, q->m_State);
      // Corners are looked up in the vertex table of the patch's own surface, since an instance
      // can have several surfaces.
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(IndexOf(p->m_Surface->m_Vertices, p->m_Vertex[k]), IndexOf(q->m_Surface->m_Vertices, q->m_Vertex[k]));
      ASSERT_EQ(p->m_Elements.Count(), q->m_Elements.Count());
      for (int ei = 0; ei < p->m_Elements.Count(); ++ei) {
        const ORV_Element* e = p->m_Elements[ei];
        const ORV_Element* f = q->m_Elements[ei];
        EXPECT_EQ(f->m_Patch, q);
        EXPECT_EQ(e->m_Area, f->m_Area);
        for (int k = 0; k < 3; ++k)
          EXPECT_EQ(IndexOf(p->m_Surface->m_Vertices, e->m_Vertex[k]),
                    IndexOf(q->m_Surface->m_Vertices, f->m_Vertex[k]));
        // Partners are looked up within the same patch; an element without one must give -1 in
        // both.
        EXPECT_EQ(IndexOf(p->m_Elements, e->m_Partner), IndexOf(q->m_Elements, f->m_Partner));
      }
    }
  }
}

}  // namespace soltest
