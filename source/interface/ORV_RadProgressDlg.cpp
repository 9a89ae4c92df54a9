/*
 * Runs the radiosity progress dialog: it copies the system's settings into the controls, shows the
 * calculation's figures and carries the user's changes back. The calculation calls UpdateProgress
 * after a step and UpdateStats in between; both refresh the fields, let the host dispatch messages
 * and return the cancel request. Commands raised during that dispatch enter through OnViewCommand,
 * which changes the system, the pause or cancel state, or the preview. An open m_View implies a
 * non-null m_System, because StartProgress opens nothing without one. EndProgress takes everything
 * down in a fixed order and stores the meshing choice.
 */
#include "interface/ORV_RadProgressDlg.h"

#include <cstdio>
#include <cstring>

#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "foundation/Orv_FileUtils.h"
#include "modules/ORV_RayAccel.h"
#include "platform/Orv_Clock.h"
#include "system/ORV_System.h"

namespace {

constexpr const char* kNone = "[None]";

// The preview's mode buttons and their navigation modes.
constexpr int kModeButtons[][2] = {{ORV_IDC_RAD_MOVE, ORV_NAV_MOVE},
                                   {ORV_IDC_RAD_ROTATE, ORV_NAV_ROTATE},
                                   {ORV_IDC_RAD_TILT, ORV_NAV_TILT},
                                   {ORV_IDC_RAD_FOV, ORV_NAV_FOV},
                                   {ORV_IDC_RAD_PAN, ORV_NAV_PAN}};

// Gives ORV_NAV_NONE for a control that is not in the table.
int NavigationModeOfButton(int controlId) {
  for (const auto& button : kModeButtons)
    if (button[0] == controlId) return button[1];
  return ORV_NAV_NONE;
}

}  // namespace

// Examples: 3 becomes "3.0", 0.25 stays "0.25", and 1234567 prints as "1.23457e+06" and keeps that
// form. The suffix needs two characters plus the terminator, so "3" grows only in a buffer of at
// least 4 bytes; in a smaller one it stays "3".
void Orv_FormatDialogFloat(char* buffer, unsigned int size, float value) {
  if (!buffer || size == 0) return;
  int n = snprintf(buffer, size, "%g", static_cast<double>(value));
  if (n < 0) {
    buffer[0] = '\0';
    return;
  }
  // A whole number gets ".0", as a float field shows it; exponents, infinities
  // and NaN stay as printed.
  if (!strpbrk(buffer, ".eEnN") && static_cast<unsigned int>(n) + 2 < size) strcat(buffer, ".0");
}

ORV_RadProgressDlg::ORV_RadProgressDlg(ORV_System* system) : m_System(system) {}

// Ending an open dialog writes to the system and calls it, so the system must still exist at this
// point.
ORV_RadProgressDlg::~ORV_RadProgressDlg() { EndProgress(); }

void ORV_RadProgressDlg::StartProgress(ORV_System* system) {
  // Must run before m_System is replaced, since it stores the meshing choice in, and unregisters
  // the window from, the system the old dialog belonged to.
  EndProgress();
  m_System = system;
  m_Cancel = false;
  if (!m_System) return;

  ORV_ProgressViewFactory* factory = Orv_GetProgressViewFactory();
  std::unique_ptr<ORV_ProgressView> view = factory ? factory->CreateView(ORV_IDD_RADPROGRESS) : nullptr;
  if (!view || !view->Open(ORV_IDD_RADPROGRESS, ORV_RADPROGRESS_CAPTION, m_System->GetRootWindow(), this)) return;
  m_View = std::move(view);
  m_Window = m_View->GetWindow();
  InitDialog();
}

// The dialog's opening: the settings into their controls, the frame and the
// counts, the step clock, the Pause button, the registration with the host.
// The preview window inside frame 1286 is created by the preview.
void ORV_RadProgressDlg::InitDialog() {
  ORV_System* system = m_System;
  // The shading setting counts from 1 and the combo box from 0: a setting of 3 selects entry 2,
  // and an unset 0 is shown as 1, entry 0. OnViewCommand adds the 1 back.
  const int frontShading = system->m_FrontShading > 0 ? system->m_FrontShading : 1;
  m_View->SetComboSelection(ORV_IDC_RAD_SHADING, frontShading - 1);
  m_View->SetItemChecked(ORV_IDC_RAD_OVERLAYWIRE, system->m_OverlayWireframe);
  // This box is the inverse of its setting: ticked means m_ShowSolution is off. OnViewCommand
  // inverts it again.
  m_View->SetItemChecked(ORV_IDC_RAD_UNSENTENERGY, !system->m_ShowSolution);
  m_View->SetItemChecked(ORV_IDC_RAD_GAMMA, system->m_UseGamma);
  m_View->SetItemChecked(ORV_IDC_RAD_AMBIENT, system->m_UseAmbience);
  m_View->SetItemChecked(ORV_IDC_RAD_NORMALIZE, system->m_NormalizeOutput);
  m_View->SetItemChecked(ORV_IDC_RAD_MESHING, system->m_DoMeshing);
  m_View->SetItemChecked(ORV_IDC_RAD_SPECULAR, system->m_DoSpecular);

  SetNumber(ORV_IDC_RAD_FRAME, system->m_SolutionFrame);
  ShowEnvironmentCounts();

  CreatePreview();

  // The first step is timed from here, and an average of 0 tells UpdateProgress that no step has
  // been measured yet.
  m_LastStepClock = Orv_Clock();
  m_AverageStepTime = 0;

  m_Pause = false;
  m_View->SetItemChecked(ORV_IDC_RAD_PAUSE, false);
  RefreshStopButton();

  // A view without a window, such as the terminal line, is not registered and leaves the keyboard
  // shortcuts on. EndProgress tests the same handle, so the two sides stay paired.
  if (m_Window) {
    system->SystemRegisterDialog(m_Window);
    system->DisableKeyboardShortcuts();
  }
}

void ORV_RadProgressDlg::EndProgress() {
  if (!m_View) return;
  // The preview's drawings end first: they read the settings written below.
  m_View->ShowPreview(nullptr);
  m_Preview.Destroy();
  // The box is read while the view still exists. Unlike the other settings, meshing reaches the
  // system only here; until then UseMeshing answers from the box.
  const bool meshing = m_View->IsItemChecked(ORV_IDC_RAD_MESHING);
  const bool changed = meshing != m_System->m_DoMeshing;
  m_System->m_DoMeshing = meshing;
  if (m_Window) {
    m_System->SystemUnRegisterDialog(m_Window);
    m_System->EnableKeyboardShortcuts();
  }
  // m_View is emptied before the window closes, so a command or update that arrives during Close
  // or UpdateDialogs finds no view and returns, and a nested EndProgress does nothing.
  std::unique_ptr<ORV_ProgressView> view = std::move(m_View);
  m_Window = nullptr;
  view->Close();
  // The panels show DoMeshing too.
  if (changed) m_System->UpdateDialogs();
}

// The preview is optional: without a usable area or a created window the method returns early and
// the dialog carries on. The system's view is fitted to the frame size before the preview is
// created.
void ORV_RadProgressDlg::CreatePreview() {
  int width = 0, height = 0;
  if (!m_View->GetPreviewArea(width, height) || width <= 0 || height <= 0) return;
  m_System->UpdateSystemView(width, height);
  if (!m_Preview.Create(m_Window, ORV_Rect{0, 0, width, height}, m_System)) return;
  m_Preview.ShowWindow(true);
  m_View->ShowPreview(m_Preview.GetHandle());
  m_Preview.UpdateWindow();
  RefreshModeButtons();
}

void ORV_RadProgressDlg::RefreshModeButtons() {
  // At most one button ends up pressed, as each is compared with the single current mode;
  // ORV_NAV_NONE matches none and releases them all.
  for (const auto& button : kModeButtons) m_View->SetItemChecked(button[0], m_Preview.GetNavigationMode() == button[1]);
}

void ORV_RadProgressDlg::RenderPreview() {
  if (m_View) m_Preview.RenderEnvironment();
}

bool ORV_RadProgressDlg::UpdateProgress() {
  if (!m_View) return false;
  ORV_System* system = m_System;

  const long now = Orv_Clock();
  const long step = now - m_LastStepClock;
  // Each new step counts for half, so recent steps dominate: steps of 100, 200 and 400 ms give
  // averages of 100, 150 and 275. The first step is taken whole, as halving it against 0 would
  // show too little.
  m_AverageStepTime = m_AverageStepTime == 0 ? step : (m_AverageStepTime + step) >> 1;
  m_LastStepClock = now;

  ShowEnvironmentCounts();
  const ORV_Color3& energy = system->m_SourceEnergy;
  char text[64];
  Orv_FormatDialogFloat(text, sizeof text, energy.r + energy.g + energy.b);
  SetText(ORV_IDC_RAD_SOURCEENERGY, text);
  SetTime(ORV_IDC_RAD_AVERAGESTEP, m_AverageStepTime);
  ShowElapsedTime(now);
  snprintf(text, sizeof text, "%d  [Out Of %d]", system->m_StepsDone, system->m_MaxSteps);
  SetText(ORV_IDC_RAD_STEPS, text);

  ShowCompletion();
  ShowSource();
  ShowRayTracer();
  return CheckCancel();
}

// Leaves the step clock and the average alone, so calls in the middle of a step do not cut it into
// shorter ones.
bool ORV_RadProgressDlg::UpdateStats() {
  if (!m_View) return false;
  ShowEnvironmentCounts();
  ShowElapsedTime(Orv_Clock());
  return CheckCancel();
}

bool ORV_RadProgressDlg::DispatchTwice() {
  // A system without a host has nothing to dispatch, which is no failure.
  if (!m_System->GetHostInterface()) return true;
  m_System->DispatchMessages();
  // Only the second call's answer decides; false makes CheckCancel and CheckPause request a stop.
  return m_System->DispatchMessages();
}

bool ORV_RadProgressDlg::CheckCancel() {
  if (m_View && !DispatchTwice()) SetCancel(true);
  // Read after the dispatch, so a Stop click handled just now is already included. With no view
  // open, the stored request is returned without dispatching.
  return m_Cancel;
}

bool ORV_RadProgressDlg::CheckPause() {
  // A host that cannot process messages any more cannot unpause either: it
  // stops the calculation instead of leaving it paused.
  if (m_View && !DispatchTwice()) SetCancel(true);
  return m_Pause;
}

void ORV_RadProgressDlg::SetCancel(bool cancel) {
  m_Cancel = cancel;
  RefreshStopButton();
}

// Sets the button as well as the flag, for changes made by the program. On a user's click the view
// has already toggled the button, so OnViewCommand stores just the flag.
void ORV_RadProgressDlg::SetPause(bool pause) {
  m_Pause = pause;
  if (m_View) m_View->SetItemChecked(ORV_IDC_RAD_PAUSE, pause);
}

void ORV_RadProgressDlg::EnablePause(bool enable) {
  if (m_View) m_View->EnableItem(ORV_IDC_RAD_PAUSE, enable);
}

void ORV_RadProgressDlg::SetStatusText(const char* text) { SetText(ORV_IDC_RAD_STATUS, text); }

void ORV_RadProgressDlg::SetSourceObject(const char* text) { SetText(ORV_IDC_RAD_SOURCEOBJECT, text); }

bool ORV_RadProgressDlg::UseMeshing() const {
  if (m_View) return m_View->IsItemChecked(ORV_IDC_RAD_MESHING);
  return m_System && m_System->m_DoMeshing;
}

// The view has changed the control before it sends the command, so its new state is read back
// here. Cases that break have altered a system setting and go on to refresh the system's dialogs;
// cases that return concern only this dialog or its preview.
void ORV_RadProgressDlg::OnViewCommand(int controlId) {
  if (!m_View) return;
  ORV_System* system = m_System;
  const bool checked = m_View->IsItemChecked(controlId);
  switch (controlId) {
    case ORV_IDC_CANCEL: SetCancel(true); return;
    case ORV_IDC_RAD_PAUSE: m_Pause = checked; return;
    case ORV_IDC_RAD_SHADING: {
      const int selection = m_View->GetComboSelection(controlId);
      // A negative index means nothing is selected, and the setting is kept.
      if (selection < 0) return;
      system->m_FrontShading = static_cast<uint8_t>(selection + 1);
      break;
    }
    case ORV_IDC_RAD_OVERLAYWIRE: system->m_OverlayWireframe = checked; break;
    case ORV_IDC_RAD_UNSENTENERGY: system->m_ShowSolution = !checked; break;
    case ORV_IDC_RAD_GAMMA: system->m_UseGamma = checked; break;
    case ORV_IDC_RAD_AMBIENT: system->m_UseAmbience = checked; break;
    case ORV_IDC_RAD_NORMALIZE: system->m_NormalizeOutput = checked; break;
    case ORV_IDC_RAD_SPECULAR: system->m_DoSpecular = checked; break;
    case ORV_IDC_RAD_MOVE:
    case ORV_IDC_RAD_ROTATE:
    case ORV_IDC_RAD_TILT:
    case ORV_IDC_RAD_FOV:
    case ORV_IDC_RAD_PAN:
      m_Preview.PressModeButton(NavigationModeOfButton(controlId));
      // The buttons are set from the mode the preview now reports, not from the click, so they
      // agree with it whatever the press did.
      RefreshModeButtons();
      return;
    case ORV_IDC_RAD_RESETVIEW: m_Preview.ResetViewAndDraw(); return;
    case ORV_IDC_RAD_REFRESH: m_Preview.RenderEnvironment(); return;
    default:
      // Meshing is read live.
      return;
  }
  system->UpdateDialogs();
}

void ORV_RadProgressDlg::SetText(int id, const char* text) {
  if (m_View) m_View->SetItemText(id, text ? text : "");
}

void ORV_RadProgressDlg::SetNumber(int id, long value) {
  char text[32];
  snprintf(text, sizeof text, "%ld", value);
  SetText(id, text);
}

void ORV_RadProgressDlg::SetTime(int id, long milliseconds) {
  // A negative span is shown as 0; cast to unsigned, -5 would turn into more than four billion
  // milliseconds.
  SetText(id, Orv_GetTimeString(milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0u));
}

void ORV_RadProgressDlg::ShowEnvironmentCounts() {
  const ORV_Environment* environment = m_System->GetEnvironment();
  SetNumber(ORV_IDC_RAD_OBJECTS, environment ? environment->NumInstances() : 0);
  SetNumber(ORV_IDC_RAD_SURFACES, environment ? environment->NumSurfaces() : 0);
  SetNumber(ORV_IDC_RAD_PATCHES, environment ? environment->NumPatches() : 0);
  SetNumber(ORV_IDC_RAD_ELEMENTS, environment ? environment->NumElements() : 0);
  SetNumber(ORV_IDC_RAD_VERTICES, environment ? environment->NumVertices() : 0);
}

void ORV_RadProgressDlg::ShowElapsedTime(long now) { SetTime(ORV_IDC_RAD_ELAPSED, now - m_System->m_StartClock); }

void ORV_RadProgressDlg::ShowCompletion() {
  const ORV_System* system = m_System;
  // Convergence is the fraction still to go, so 0.25 shows as 75%. The stop limit is turned round
  // the same way: 0.1 appears as a maximum of 90%.
  const double done = (1.0 - system->m_Convergence) * 100.0;
  char text[96];
  if (system->m_UseConvergence) {
    snprintf(text, sizeof text, "%.5g%% [Max: %.5g%%]", done, (1.0 - system->m_StopConvergence) * 100.0);
  } else {
    snprintf(text, sizeof text, "%g%%", done);
  }
  SetText(ORV_IDC_RAD_COMPLETION, text);
}

void ORV_RadProgressDlg::ShowSource() {
  const ORV_Patch* shooter = m_System->m_Shooter;
  const ORV_Instance* instance = shooter ? shooter->GetInstance() : nullptr;
  // The patch is shown by its index in its instance's list. Without a shooter or an instance, or
  // when the list does not hold the patch, both fields read "[None]", so an object never appears
  // without its patch.
  const int index = instance ? instance->m_Patches.Find(const_cast<ORV_Patch*>(shooter)) : -1;
  if (!instance || index < 0) {
    SetText(ORV_IDC_RAD_SOURCEOBJECT, kNone);
    SetText(ORV_IDC_RAD_SOURCEPATCH, kNone);
    return;
  }
  SetText(ORV_IDC_RAD_SOURCEOBJECT, instance->m_Name.GetText());
  char text[16];
  snprintf(text, sizeof text, "%u", static_cast<unsigned int>(index));
  SetText(ORV_IDC_RAD_SOURCEPATCH, text);
}

void ORV_RadProgressDlg::ShowRayTracer() {
  ORV_RayAccel* tracer = m_System->m_RayTracer;
  // Without a ray tracer the two fields keep their last texts.
  if (!tracer) return;
  SetNumber(ORV_IDC_RAD_RAYSCAST, tracer->GetRaysEvaluated());
  char text[48];
  snprintf(text, sizeof text, "%.5g %%", static_cast<double>(tracer->GetEfficiency()));
  SetText(ORV_IDC_RAD_EFFICIENCY, text);
}

// Derives label and pressed state from m_Cancel alone, so withdrawing the request through
// SetCancel(false) brings "Stop" back.
void ORV_RadProgressDlg::RefreshStopButton() {
  if (!m_View) return;
  const bool cancel = m_Cancel;
  m_View->SetItemText(ORV_IDC_CANCEL, cancel ? "Stopping" : "Stop");
  m_View->SetItemChecked(ORV_IDC_CANCEL, cancel);
}
