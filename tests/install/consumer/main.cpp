// Solves the built-in Cornell box through the installed engine and prints the
// light the calculation sent and the floor's radiance.
//
//   consumer PATH/OrvTools.so

#include <cstdio>
#include <string>

#include "environment/ORV_Environment.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/PluginManager.h"
#include "modules/ORV_SolverContext.h"
#include "modules/Orv_SharedSystem.h"
#include "system/ORV_System.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer PATH/OrvTools.so\n");
    return 2;
  }
  std::string why;
  // The shell brings the radiosity material that lets the box's lamp emit.
  if (!PluginManager::Instance().LoadPlugin(argv[1], why)) {
    std::fprintf(stderr, "consumer: %s\n", why.c_str());
    return 1;
  }
  const CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  ORV_System* system = Orv_GetSharedSystem();
  system->SetEnableOrvane(true, false);
  system->m_MaxSteps = 200;
  system->RenderBegin(0, 0);
  system->FrameBegin(0, nullptr, nullptr);
  ORV_SolverContext query;
  query.m_Time = 0;
  query.m_ObjectName = box.floor->GetName();
  query.m_Face = 0;
  query.m_Barycentric = ORV_Vector3(0.3f, 0.3f, 0.4f);
  const bool found = system->FindRadiance(query);
  system->RenderEnd(0);
  const int instances = system->GetEnvironment()->m_Instances.Count();
  std::printf("steps %d, instances %d, floor radiance %.4f %.4f %.4f\n", int(system->m_StepsDone), instances,
              query.m_Radiance.r, query.m_Radiance.g, query.m_Radiance.b);
  const bool lit = query.m_Radiance.r + query.m_Radiance.g + query.m_Radiance.b > 0.0f;
  system->Reset();
  system->SetEnableOrvane(false, false);
  return found && lit && instances > 0 ? 0 : 1;
}
