#pragma once
// The host's render-parameter interface: the rollups in which a renderer
// shows its settings before a render (and read-only while one runs), on the
// host's command panel. The host accepts or rejects what the user set there;
// the renderer's dialog object reads the settings back on Accept.

#include <string>

#include "platform/Orv_CommandPanel.h"

class RenderParamPanel {
 public:
  explicit RenderParamPanel(ORV_CommandPanel* panel) : m_Panel(panel) {}
  // A rollup page of the panel (open); null without a panel or with a faulty template.
  ORV_DialogPage* AddRollupPage(const ORV_DialogTemplate& dialog, const std::string& title,
                                ORV_DialogPageHandler handler) {
    return m_Panel ? m_Panel->AddRollupPage(dialog, title, std::move(handler), ORV_ROLLUP_OPEN) : nullptr;
  }
  void DeleteRollupPage(ORV_DialogPage* page) {
    if (m_Panel && page) m_Panel->DeleteRollupPage(page);
  }

 private:
  ORV_CommandPanel* m_Panel;
};

// What CreateParamDialog returns: the renderer's rollups over a panel.
class RenderParamDialog {
 public:
  virtual ~RenderParamDialog() = default;
  // The host accepts the settings: the renderer takes them from the rollups.
  virtual void AcceptParams() = 0;
  // The host drops them: the renderer's settings stay as they were.
  virtual void RejectParams() {}
  // Removes the rollups and ends the dialog.
  virtual void DeleteThis() = 0;
};
