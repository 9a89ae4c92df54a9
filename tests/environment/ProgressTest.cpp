// The environment's long operations report to the system's radiosity
// progress dialog and keep the host's messages flowing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/ORV_RadProgressDlg.h"
#include "system/ORV_System.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ProgressTestDoubles.h"

using namespace orv_test;

namespace {

// A scripted view that also keeps every status line shown, in order.
class StatusView : public ORV_ScriptedProgressView {
 public:
  StatusView(std::shared_ptr<ORV_ViewRecord> record, std::vector<std::string>* statuses)
      : ORV_ScriptedProgressView(std::move(record), Orv_TestWindow(0x300), true), m_Statuses(statuses) {}
  void SetItemText(int id, const char* text) override {
    if (id == ORV_IDC_RAD_STATUS) m_Statuses->push_back(text ? text : "<null>");
    ORV_ScriptedProgressView::SetItemText(id, text);
  }

 private:
  std::vector<std::string>* m_Statuses;
};

class StatusViewFactory : public ORV_ProgressViewFactory {
 public:
  std::unique_ptr<ORV_ProgressView> CreateView(int) override {
    m_Record = std::make_shared<ORV_ViewRecord>();
    return std::make_unique<StatusView>(m_Record, &m_Statuses);
  }
  std::shared_ptr<ORV_ViewRecord> m_Record;
  std::vector<std::string> m_Statuses;
};

class EnvironmentProgressTest : public ::testing::Test {
 protected:
  EnvironmentProgressTest() : m_Scope(&m_Factory) {
    m_Host = new ORV_TestHost;
    m_System.SetHostInterface(m_Host);
    m_System.GetProgressDlg()->StartProgress(&m_System);
  }
  ~EnvironmentProgressTest() override {
    m_System.GetProgressDlg()->EndProgress();
    m_System.GetEnvironment()->DeleteEnvironment();
  }

  StatusViewFactory m_Factory;
  ORV_ScopedProgressViewFactory m_Scope;
  ORV_System m_System;
  ORV_TestHost* m_Host;  // owned by the system
};

}  // namespace

TEST_F(EnvironmentProgressTest, FixMeshingShowsBothPassesAndDispatchesOncePerPatch) {
  ASSERT_TRUE(m_System.GetProgressDlg()->IsOpen());
  ORV_Environment* env = m_System.GetEnvironment();
  ORV_Instance* instance = AddInstance(*env, GridMesh(3, 2));  // 12 patches
  env->SubdivideElement(0, instance->m_Patches[0]->m_Elements[0]);
  m_Factory.m_Statuses.clear();
  const int dispatches = m_Host->m_Dispatches;

  env->FixMeshing();

  EXPECT_EQ(m_Factory.m_Statuses, (std::vector<std::string>{"Balancing Mesh...", "Anchoring Mesh..."}));
  // One balancing pass (nothing to subdivide), two anchoring passes (the
  // second finds nothing); each pass dispatches once per patch and refreshes
  // the statistics, which checks for a cancel with two more dispatches.
  EXPECT_EQ(m_Host->m_Dispatches - dispatches, 3 * 12 + 3 * 2);
  EXPECT_EQ(m_Factory.m_Record->Text(ORV_IDC_RAD_ELEMENTS), std::to_string(env->NumElements()));
  EXPECT_TRUE(CheckInvariants(*env, true).empty());
}

TEST_F(EnvironmentProgressTest, DiffuseShadeStopsAtOnceOnCancel) {
  ORV_Environment* env = m_System.GetEnvironment();
  ORV_Instance* instance = AddInstance(*env, GridMesh(2, 2));
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) v->m_Color = Orv_PackColor(ORV_Color3(0.5f, 0.5f, 0.5f));
  m_System.GetProgressDlg()->SetCancel(true);
  env->DiffuseShade();
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) EXPECT_EQ(v->m_Exitance, ORV_Color3());
  m_System.GetProgressDlg()->SetCancel(false);
  env->DiffuseShade();
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) EXPECT_EQ(v->m_Exitance, Orv_UnpackColor(v->m_Color));
}
