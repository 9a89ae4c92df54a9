// Fuzz target: the solution importer over arbitrary file contents. Opens the
// input as a solution file, reads a few frames into an environment and walks
// what was loaded the way the engine does (edges found between element
// corners, parents followed, element lists gathered around vertices).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "files/ORV_Importer.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_RecordingHost.h"

namespace {

struct Harness {
  Harness() : path("/tmp/fuzz_importer_" + std::to_string(getpid()) + ".orv"), scope(&messages) {
    host = new ORV_RecordingHost;
    system.SetHostInterface(host);
  }
  ~Harness() { std::remove(path.c_str()); }
  ORV_System system;
  ORV_RecordingHost* host;
  std::string path;
  ORV_ScriptedResponder messages;
  ORV_ScopedResponder scope;
};

void Walk(ORV_Environment& env) {
  ORV_Table<ORV_Element*> list;
  for (ORV_Instance* instance : env.m_Instances) {
    for (ORV_Patch* p : instance->m_Patches)
      for (ORV_Element* e : p->m_Elements) {
        ORV_Surface* s = e->GetSurface();
        for (int k = 0; k < 3; ++k)
          if (ORV_Edge* edge = s->GetEdge(e->m_Vertex[k], e->m_Vertex[(k + 1) % 3])) edge->NumSubdivisions();
      }
    for (ORV_Surface* s : instance->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) v->GetElementList(list);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness* h = new Harness;
  FILE* out = std::fopen(h->path.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  ORV_IOParams params(&h->system);
  params.m_FileName = h->path.c_str();
  ORV_Importer importer;
  if (importer.Open(params)) {
    ORV_Environment env(&h->system);
    for (int32_t frame : {0, 1, importer.GetParams().m_LastFrame}) {
      if (importer.ReadFrame(frame, &env)) Walk(env);
    }
  }
  h->messages.Clear();
  h->host->ClearCalls();
  return 0;
}
