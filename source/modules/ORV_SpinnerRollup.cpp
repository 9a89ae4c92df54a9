/*
 * Turns dialog messages into reads and writes of integer parameters that live elsewhere, reached
 * through the pointers in m_Spinners. Add and Remove only ask a short-lived host for the page;
 * PanelProc does the rest and keeps m_Page in step with the page's life, from Init to Destroy.
 */
#include "modules/ORV_SpinnerRollup.h"

#include <algorithm>
#include <cmath>

#include "modules/ORV_RollupHost.h"

void ORV_SpinnerRollup::Add(ORV_System* system) {
  if (m_Page) return;
  m_System = system;
  const std::unique_ptr<ORV_RollupHost> host = Orv_CreateRollupHost(m_System);
  // The returned page is not needed: Init arrives during this call and sets m_Page. If no page can
  // be made, m_Page stays null and a later Add tries again.
  host->AddRollup(m_DialogId, m_Title,
                  [this](ORV_DialogPage& page, const ORV_DialogMessage& message) { return PanelProc(page, message); });
}

void ORV_SpinnerRollup::Remove() {
  if (!m_Page) return;
  Orv_CreateRollupHost(m_System)->DeleteRollup(m_Page);
  m_Page = nullptr;  // Destroy has cleared it already, unless the page was gone
}

const ORV_RollupSpinner* ORV_SpinnerRollup::Find(int id) const {
  for (const ORV_RollupSpinner& spinner : m_Spinners)
    if (spinner.id == id) return &spinner;
  return nullptr;
}

bool ORV_SpinnerRollup::PanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  const std::unique_ptr<ORV_RollupHost> host = Orv_CreateRollupHost(m_System);
  switch (message.type) {
    case ORV_DialogMessageType::Init:
      m_Page = &page;
      for (const ORV_RollupSpinner& spinner : m_Spinners)
        page.SetSpinner(spinner.id, spinner.low, spinner.high, *spinner.value);
      host->RegisterDialog(page, true);
      return true;
    case ORV_DialogMessageType::Paint:
      for (const ORV_RollupSpinner& spinner : m_Spinners) page.SetSpinnerValue(spinner.id, *spinner.value);
      return true;
    case ORV_DialogMessageType::Destroy:
      host->RegisterDialog(page, false);
      m_Page = nullptr;
      return true;
    case ORV_DialogMessageType::Command: {
      const ORV_RollupSpinner* spinner = Find(message.id);
      // False leaves commands of controls outside the table unhandled.
      if (!spinner) return false;
      // The setter also serves the undo record, so it keeps nothing of this call.
      ORV_System* system = m_System;
      // The setter rounds before it clamps: with a range of 1 to 10, 2.5 stores 3 and 12.4 becomes
      // 12, then 10.
      host->SpinnerMessage(
          page, message, [spinner] { return double(*spinner->value); },
          [spinner, system](double v) {
            *spinner->value = int32_t(std::clamp<long>(std::lround(v), spinner->low, spinner->high));
            Orv_CreateRollupHost(system)->UpdateDialogs();
          });
      return true;
    }
    default: return false;
  }
}
