#pragma once
// A system whose progress dialog opens with a scripted view that has a
// preview area, and an environment of one square of two triangles that
// fills the preview's default view (identity view and projection), lit by a
// chosen exitance and holding a chosen unsent energy. Output adjustments are
// off, so a vertex shows its exitance as it is.

#include <gtest/gtest.h>

#include <vector>

#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "interface/ORV_RadProgressDlg.h"
#include "system/ORV_System.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ProgressTestDoubles.h"

class ORV_PreviewTestScene {
 public:
  static constexpr int kWidth = 32, kHeight = 24;

  ORV_PreviewTestScene() : m_Scope(&m_Factory) {
    m_Host = new ORV_TestHost;
    m_System.SetHostInterface(m_Host);
    m_Factory.m_PreviewWidth = kWidth;
    m_Factory.m_PreviewHeight = kHeight;
    m_System.m_UseGamma = false;
    m_System.m_NormalizeOutput = false;
    m_System.m_UseAmbience = false;
    m_System.m_ViewPerspective = false;  // the view is the projection: identity
    orv_test::MeshDesc square;
    square.name = "Square";
    square.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    square.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    m_Instance = orv_test::AddInstance(*m_System.GetEnvironment(), square);
  }
  ~ORV_PreviewTestScene() {
    Dialog().EndProgress();
    m_System.m_Shooter = nullptr;
  }

  ORV_RadProgressDlg& Dialog() { return *m_System.GetProgressDlg(); }
  ORV_RenderWindow& Preview() { return Dialog().GetPreview(); }
  ORV_Patch* Patch(int i) { return m_Instance->m_Patches[i]; }

  void Light(const ORV_Color3& exitance, const ORV_Color3& unsent) {
    for (ORV_Patch* patch : m_Instance->m_Patches) {
      patch->m_Unshot = unsent;
      for (ORV_Element* element : patch->m_Elements)
        for (ORV_Vertex* v : element->m_Vertex) {
          v->m_Exitance = exitance;
          v->m_Color = ORV_Color3(1.0f, 1.0f, 1.0f);
        }
    }
  }

  // Opens the dialog, asks for a drawing and waits for it.
  void Draw() {
    if (!Dialog().IsOpen()) Dialog().StartProgress(&m_System);
    ASSERT_TRUE(Dialog().IsOpen());
    Dialog().RenderPreview();
    Preview().WaitForDrawings();
  }

  // The preview's frame buffer through the graphics device.
  std::vector<uint32_t> ReadBack() {
    ORV_GraphicsDevice& device = Preview().GetDevice();
    EXPECT_TRUE(device.BeginDraw());
    std::vector<uint32_t> pixels(static_cast<size_t>(device.GetWidth() * device.GetHeight()));
    device.CopyFrameBuffer(pixels.data());
    device.EndDraw();
    return pixels;
  }

  ORV_System m_System;
  ORV_TestHost* m_Host;  // owned by the system
  ORV_ScriptedViewFactory m_Factory;
  ORV_ScopedProgressViewFactory m_Scope;
  ORV_Instance* m_Instance;
};
