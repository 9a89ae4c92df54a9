// Writes a few small valid solution files into the directory given as the
// only argument: seeds for fuzz_importer (a meshed pair of triangles over
// two frames, a two-surface grid, an empty environment).

#include <cstdio>
#include <string>

#include "environment/ORV_Environment.h"
#include "files/ORV_Exporter.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ORV_RecordingHost.h"

namespace {

// Writes one solution file of the given number of frames; a null mesh leaves every frame's
// environment empty. A mesh must have at least one patch with an element, since the first one is
// subdivided.
bool WriteSeed(ORV_System& system, const std::string& path, const orv_test::MeshDesc* mesh, int frames) {
  std::remove(path.c_str());
  ORV_Exporter exporter;
  ORV_IOParams params(&system);
  params.m_FileName = path.c_str();
  params.m_UseRange = frames > 1;
  // Frames count from 0, so two frames give a range ending at 1, while a single frame sets no
  // range and ends at 0.
  params.m_LastFrame = frames - 1;
  if (!exporter.Open(params)) return false;
  for (int frame = 0; frame < frames; ++frame) {
    // A new environment per frame keeps the subdivision from piling up: each frame starts again
    // from the plain mesh.
    ORV_Environment env(&system);
    if (mesh) {
      ORV_Instance* instance = orv_test::AddInstance(env, *mesh);
      env.SubdivideElement(0, instance->m_Patches[0]->m_Elements[0]);
      env.FixMeshing();
    }
    // Intervals follow one another without overlap: frame 0 covers 0 to 159 and frame 1 covers 160
    // to 319.
    env.m_Interval.Set(frame * 160, frame * 160 + 159);
    if (!exporter.WriteFrame(frame, &env)) return false;
  }
  return exporter.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_importer DIR\n");
    return 2;
  }
  // The answers are declared before the scope that holds their address, so they outlive it, and
  // both are in place before the first file is written.
  ORV_ScriptedResponder answers({ORV_IDYES, ORV_IDYES, ORV_IDYES});
  ORV_ScopedResponder scope(&answers);
  ORV_System system;
  system.SetHostInterface(new ORV_RecordingHost);
  const std::string dir = argv[1];
  const orv_test::MeshDesc pair = orv_test::PairMesh();
  const orv_test::MeshDesc grid = orv_test::GridMesh(2, 1, 1.0f, 2);
  // The chain stops at the first seed that fails, and the exit code is then 1.
  const bool ok = WriteSeed(system, dir + "/seed_importer_1.orv", &pair, 2) &&
                  WriteSeed(system, dir + "/seed_importer_2.orv", &grid, 1) &&
                  WriteSeed(system, dir + "/seed_importer_3.orv", nullptr, 1);
  return ok ? 0 : 1;
}
