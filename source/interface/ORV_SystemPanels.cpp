/*
 * Shows the system's settings in four rollups and writes the user's changes back. The tables
 * kSpinners and kCheckBoxes tie controls to a getter and a setter; other controls have branches in
 * the command methods. BeginEditParams builds the pages, their messages pass through a panel proc
 * to CommonMessage or a command method, and a paint reloads all four pages, so the system holds
 * the state and the pages mirror it. Init fills the page pointers and Destroy clears them. Module
 * panels are added after the components page and removed before it.
 */
#include "interface/ORV_SystemPanels.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_ExcludeDialog.h"
#include "interface/ORV_StringTable.h"
#include "modules/ORV_Module.h"
#include "modules/ORV_ObjectTypes.h"
#include "modules/ORV_RollupHost.h"
#include "platform/Orv_CommandPanel.h"
#include "system/ORV_System.h"

namespace {

constexpr int kParameterChange = 1585;  // "Parameter Change", the name of an undo step
constexpr int kGlobalInclude = 1612;
constexpr int kGlobalExclude = 1613;
// Longest preset name taken from the combo, in bytes; anything beyond it is cut off.
constexpr size_t kPresetNameMax = 256;

// A spinner of a rollup and the setting it shows, with its range and step.
struct Spinner {
  int dialog, id;
  // Limits and step are in the units shown, which can differ from the stored ones, as completion
  // does.
  double low, high, step;
  // Both functions are plain pointers made from lambdas without captures, so undo closures can
  // copy them with nothing to keep alive but the system.
  double (*get)(const ORV_System&);
  void (*set)(ORV_System&, double);
};

// ORV_String's text is null while it is empty.
std::string TextOf(const ORV_String& text) { return text.GetText() ? text.GetText() : std::string(); }

// Rounds to the nearest whole number: a spinner value of 2.9999 becomes 3, where a cast alone
// would give 2.
int32_t Whole(double v) { return int32_t(std::lround(v)); }

// Serves set-up, repaint and editing alike, so a new spinner of these rollups needs just a row
// here. Completion is turned round in both directions: a spinner at 85 stores a stop convergence
// of 1 - 85 * 0.01 = 0.15, which reads back as (1 - 0.15) * 100 = 85.
const Spinner kSpinners[] = {
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_STEPS, 1, 1000000, 1, [](const ORV_System& s) { return double(s.m_MaxSteps); },
     [](ORV_System& s, double v) { s.SetMaxSteps(Whole(v)); }},
    // Completion shows as a percentage of the convergence reached.
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_COMPLETION, 0, 100, 0.01,
     [](const ORV_System& s) { return (1.0 - double(s.m_StopConvergence)) * 100.0; },
     [](ORV_System& s, double v) { s.SetStopConvergence(float(1.0 - v * 0.01)); }},
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_GAMMA, 0, 100, 0.01, [](const ORV_System& s) { return double(s.m_Gamma); },
     [](ORV_System& s, double v) { s.SetGamma(float(v)); }},
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_PREVIEWSTEPS, 1, 1000000, 1,
     [](const ORV_System& s) { return double(s.m_UpdateSteps); },
     [](ORV_System& s, double v) { s.SetUpdateSteps(Whole(v)); }},
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARLIMIT, 1, 1000, 1,
     [](const ORV_System& s) { return double(s.m_SpecularLimit); },
     [](ORV_System& s, double v) { s.SetSpecularLimit(Whole(v)); }},
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARSAMPLES, 1, 1000000, 1,
     [](const ORV_System& s) { return double(s.m_SpecularSamples); },
     [](ORV_System& s, double v) { s.SetSpecularSamples(Whole(v)); }},
    {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MINSUBS, 0, 1000, 1,
     [](const ORV_System& s) { return double(s.m_MinSubdivisions); },
     [](ORV_System& s, double v) { s.SetMinSubdivisions(Whole(v)); }},
    {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MAXAREA, 0.01, 999999, 0.1,
     [](const ORV_System& s) { return double(s.m_MaxSurfaceArea); },
     [](ORV_System& s, double v) { s.SetMaxSurfaceArea(float(v)); }},
    {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_TOLERANCE, 0.0001, 999999, 0.1,
     [](const ORV_System& s) { return double(s.m_AdaptiveTolerance); },
     [](ORV_System& s, double v) { s.SetAdaptiveTolerance(float(v)); }},
    {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MINAREA, 0, 999999, 0.1,
     [](const ORV_System& s) { return double(s.m_MinSurfaceArea); },
     [](ORV_System& s, double v) { s.SetMinSurfaceArea(float(v)); }},
};

// Null means the control is no spinner, and CommonMessage then tries the check boxes.
const Spinner* FindSpinner(int dialog, int id) {
  for (const Spinner& spinner : kSpinners)
    if (spinner.dialog == dialog && spinner.id == id) return &spinner;
  return nullptr;
}

// A check box of a rollup and the setting it shows.
struct CheckBox {
  int dialog, id;
  bool (*get)(const ORV_System&);
  void (*set)(ORV_System&, bool);
};

// Makes a row for a flag that is read from a member and changed by a setter with one argument.
// Settings that need a getter call, a bit test or an inversion are written out in the table.
#define ORV_CHECK(dialog, id, member, setter)                                                                    \
  {                                                                                                              \
    dialog, id, [](const ORV_System& s) { return bool(s.member); }, [](ORV_System& s, bool on) { s.setter(on); } \
  }

// The direct and indirect boxes share m_Distribution, using the bits of value 1 and 2, and each
// setter keeps the other bits. With 3 stored, unticking direct gives 3 & ~1 = 2, and ticking it
// again gives 2 | 1 = 3. The operators work in int, hence the cast back to uint8_t.
const CheckBox kCheckBoxes[] = {
    {ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_ENABLE, [](const ORV_System& s) { return s.GetEnableOrvane(); },
     [](ORV_System& s, bool on) { s.SetEnableOrvane(on, true); }},
    {ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_RADIOSITY, [](const ORV_System& s) { return s.GetEnableRadiosity(); },
     [](ORV_System& s, bool on) { s.SetEnableRadiosity(on); }},
    ORV_CHECK(ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_CONTINUE, m_ContinueCalculations, SetContinueCalculations),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_USECOMPLETION, m_UseConvergence, SetUseConvergence),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_PREVIEWUPDATE, m_PreviewUpdate, SetPreviewUpdate),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_AUTOCOLORS, m_AutoVertexColors, SetAutoVertexColors),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_EXCLUDEPARTICLES, m_ExcludeParticles, SetExcludeParticles),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_VALIDATE, m_ValidateGeometry, SetValidateGeometry),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_USEGAMMA, m_UseGamma, SetUseGamma),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_AMBIENT, m_UseAmbience, SetUseAmbience),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_NORMALIZE, m_NormalizeOutput, SetNormalizeOutput),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_USEPRIORITY, m_UsePriorityList, SetUsePriorityList),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_ONLYPRIORITY, m_UseOnlyPriority, SetUseOnlyPriority),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULAR, m_DoSpecular, SetDoSpecular),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARDIRECT, m_SpecularDirectOnly, SetSpecularDirectOnly),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_IMPORT, m_ImportSolution, SetImportSolution),
    ORV_CHECK(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_EXPORT, m_ExportSolution, SetExportSolution),
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_DIRECT, [](const ORV_System& s) { return (s.m_Distribution & 1) != 0; },
     [](ORV_System& s, bool on) { s.SetDistribution(uint8_t(on ? s.m_Distribution | 1 : s.m_Distribution & ~1)); }},
    {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_INDIRECT, [](const ORV_System& s) { return (s.m_Distribution & 2) != 0; },
     [](ORV_System& s, bool on) { s.SetDistribution(uint8_t(on ? s.m_Distribution | 2 : s.m_Distribution & ~2)); }},
    ORV_CHECK(ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_ENABLE, m_DoMeshing, SetDoMeshing),
    ORV_CHECK(ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_DIRECTONLY, m_AdaptiveDirectOnly, SetAdaptiveDirectOnly),
    ORV_CHECK(ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_USEMINSUBS, m_UseMinSubs, SetUseMinSubs),
    ORV_CHECK(ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_USEMAXAREA, m_UseMaxArea, SetUseMaxArea),
    ORV_CHECK(ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_ADAPTIVE, m_DoAdaptiveMeshing, SetDoAdaptiveMeshing),
    ORV_CHECK(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_SOURCEPATCH, m_ShowSourcePatch, SetShowSourcePatch),
    ORV_CHECK(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_OVERLAYWIRE, m_OverlayWireframe, SetOverlayWireframe),
    // "Show Unsent Energy" is the inverse of showing the solution.
    {ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_UNSENT, [](const ORV_System& s) { return !s.m_ShowSolution; },
     [](ORV_System& s, bool on) { s.SetShowSolution(!on); }},
};

#undef ORV_CHECK

const CheckBox* FindCheckBox(int dialog, int id) {
  for (const CheckBox& box : kCheckBoxes)
    if (box.dialog == dialog && box.id == id) return &box;
  return nullptr;
}

// Fills a combo with items unless it lists them already, so that a repaint
// that changes nothing leaves the combo (and what the user types) alone.
void FillCombo(ORV_DialogPage& page, int id, const std::vector<std::string>& items) {
  // The count is compared first, so the loop asks for no index the combo lacks.
  bool same = page.GetCount(id) == int(items.size());
  for (size_t i = 0; same && i < items.size(); ++i) same = page.GetString(id, int(i)) == items[i];
  if (same) return;
  page.ResetContent(id);
  for (const std::string& item : items) page.AddString(id, item);
  // A refill puts the selection on the first item, so a caller that wants another one must select
  // it afterwards, as LoadDialog does for the modules.
  page.SetSelection(id, 0);
}

// Writes only a text that differs, so a repaint leaves a field alone when it already agrees.
void SetText(ORV_DialogPage& page, int id, const std::string& text) {
  if (page.GetItemText(id) != text) page.SetItemText(id, text);
}

// Enables every control of the page but the listed ones.
void EnableAllBut(ORV_DialogPage& page, bool enable, std::initializer_list<int> kept) {
  for (const ORV_DialogControl& control : page.Template()) {
    if (control.id == ORV_IDC_STATIC) continue;
    bool keep = false;
    for (int id : kept) keep = keep || id == control.id;
    if (!keep) page.EnableItem(control.id, enable);
  }
}

// Records a setting changed by a click or a choice as one undo step.
template <class T>
void RecordChange(ORV_System& system, T before, T after, void (*set)(ORV_System&, T)) {
  // Call this after the setting has changed: it only records the step, with the old value for undo
  // and the new one for redo. The system must outlive the record, since both closures hold its
  // address.
  ORV_HostInterface* host = system.GetHostInterface();
  if (!host || before == after) return;
  ORV_System* target = &system;
  host->HoldBegin();
  host->HoldPut([target, set, before] { set(*target, before); }, [target, set, after] { set(*target, after); });
  host->HoldAccept(Orv_LoadString(kParameterChange));
}

}  // namespace

ORV_SystemPanels::~ORV_SystemPanels() {
  // Taking the rollups down here lets their Destroy messages reach this object while it still
  // exists.
  if (m_SettingsPage) EndEditParams();
}

ORV_SystemControls& ORV_SystemPanels::GetSystemControls() {
  if (!m_Floating) m_Floating = std::make_unique<ORV_SystemControls>(&System());
  return *m_Floating;
}

// LoadDialog waits for the full set, because the pages are added one at a time and a paint could
// come in between.
bool ORV_SystemPanels::AllPages() const {
  return m_ControlsPage && m_SettingsPage && m_MeshingPage && m_ComponentsPage;
}

// ------------------------------------------------------------ life cycle

void ORV_SystemPanels::BeginEditParams() {
  BuildDialog();
  Invalidate();
}

void ORV_SystemPanels::BuildDialog() {
  ORV_HostInterface* host = System().GetHostInterface();
  ORV_CommandPanel* panel = host ? host->GetCommandPanel() : nullptr;
  // The controls page marks the set as built, so a second call adds no second set of rollups.
  if (!panel || m_ControlsPage) return;
  using Proc = bool (ORV_SystemPanels::*)(ORV_DialogPage&, const ORV_DialogMessage&);
  struct Rollup {
    int dialog, title, flags;
    Proc proc;
  };
  const Rollup rollups[] = {
      {ORV_IDD_PANEL_CONTROLS, 1553, ORV_ROLLUP_OPEN, &ORV_SystemPanels::ControlsPanelProc},
      {ORV_IDD_PANEL_SETTINGS, 1552, ORV_ROLLUP_CLOSED, &ORV_SystemPanels::SystemPanelProc},
      {ORV_IDD_PANEL_MESHING, 1551, ORV_ROLLUP_CLOSED, &ORV_SystemPanels::MeshingPanelProc},
      {ORV_IDD_PANEL_COMPONENTS, 1550, ORV_ROLLUP_CLOSED, &ORV_SystemPanels::AdvancedPanelProc},
  };
  for (const Rollup& rollup : rollups) {
    const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(rollup.dialog);
    if (!dialog) continue;
    // Copied out because the handler runs after the local table is gone.
    const Proc proc = rollup.proc;
    panel->AddRollupPage(
        *dialog, Orv_LoadString(rollup.title),
        [this, proc](ORV_DialogPage& page, const ORV_DialogMessage& message) { return (this->*proc)(page, message); },
        rollup.flags);
  }
  // Comes last, since it does nothing until Init has stored the components page.
  AddModulePanels();
}

void ORV_SystemPanels::EndEditParams() {
  ORV_HostInterface* host = System().GetHostInterface();
  ORV_CommandPanel* panel = host ? host->GetCommandPanel() : nullptr;
  // Must come before the pages go: RemoveModulePanels does nothing once the components slot is
  // empty.
  RemoveModulePanels();
  // The slots are walked by address so that each ends up null even when there is no command panel
  // to delete the page from.
  for (ORV_DialogPage** slot : {&m_ControlsPage, &m_SettingsPage, &m_MeshingPage, &m_ComponentsPage}) {
    ORV_DialogPage* page = *slot;
    if (page && panel) panel->DeleteRollupPage(page);  // its Destroy clears the slot
    *slot = nullptr;
  }
}

void ORV_SystemPanels::AddModulePanels() {
  // The components page stands for the rollups being up; without it module panels are neither
  // added here nor removed by RemoveModulePanels.
  if (!m_ComponentsPage) return;
  ORV_System& system = System();
  Interface* core = system.GetHostInterface() ? system.GetHostInterface()->GetCoreInterface() : nullptr;
  if (system.m_DistributionModule) system.m_DistributionModule->AddPanel(core);
  if (system.m_RayAccelModule) system.m_RayAccelModule->AddPanel(core);
}

void ORV_SystemPanels::RemoveModulePanels() {
  if (!m_ComponentsPage) return;
  ORV_System& system = System();
  Interface* core = system.GetHostInterface() ? system.GetHostInterface()->GetCoreInterface() : nullptr;
  if (system.m_DistributionModule) system.m_DistributionModule->RemovePanel(core);
  if (system.m_RayAccelModule) system.m_RayAccelModule->RemovePanel(core);
}

void ORV_SystemPanels::Invalidate() {
  for (ORV_DialogPage* page : {m_ControlsPage, m_SettingsPage, m_MeshingPage, m_ComponentsPage})
    if (page) page->Invalidate();
}

void ORV_SystemPanels::SetupControlsButton(ORV_DialogPage& page, int id) {
  page.SetupCustButton(id, true, kFloatingImage, kFloatingImage);
}

// ------------------------------------------------------------ showing the settings

void ORV_SystemPanels::FillPresets(ORV_DialogPage& page) {
  ORV_NameTable names;
  System().GetPresetNames(names);
  std::vector<std::string> items;
  for (const ORV_String& name : names) items.push_back(TextOf(name));
  FillCombo(page, ORV_IDC_SET_PRESETS, items);
}

void ORV_SystemPanels::FillModules(ORV_DialogPage& page, int id, uint32_t type) {
  const ORV_Table<ORV_Module*>* modules = System().GetModuleManager()->GetTable(type);
  std::vector<std::string> names;
  if (modules)
    for (ORV_Module* module : *modules) names.push_back(module->GetName());
  FillCombo(page, id, names);
}

// Reloads all four pages, whichever one was painted. The module lists are filled before their
// selections are set, because a refill moves the selection to 0. EnableGlobalRadStuff ends the
// work by greying what the settings rule out.
void ORV_SystemPanels::LoadDialog(int) {
  if (!AllPages()) return;
  ORV_System& system = System();
  FillPresets(*m_SettingsPage);
  ORV_DialogPage* byDialog[] = {m_ControlsPage, m_SettingsPage, m_MeshingPage, m_ComponentsPage};
  // Finds a page by its own template id. The rows of both tables name only these four rollups,
  // which is why the result is used below without a null test; a row for another dialog would
  // break that.
  const auto pageOf = [&](int dialog) -> ORV_DialogPage* {
    for (ORV_DialogPage* page : byDialog)
      if (page->Template().id == dialog) return page;
    return nullptr;
  };
  for (const Spinner& spinner : kSpinners) pageOf(spinner.dialog)->SetSpinnerValue(spinner.id, spinner.get(system));
  for (const CheckBox& box : kCheckBoxes) pageOf(box.dialog)->CheckItem(box.id, box.get(system));

  m_SettingsPage->SetSelection(ORV_IDC_SET_DECAY, system.m_SpecularDecay);
  SetText(*m_SettingsPage, ORV_IDC_SET_IMPORTFILE, TextOf(system.m_ImportFile));
  SetText(*m_SettingsPage, ORV_IDC_SET_EXPORTFILE, TextOf(system.m_ExportFile));
  // SetText takes a std::string, which cannot be made from null, so both ids have to stay in the
  // string table.
  SetText(*m_SettingsPage, ORV_IDC_SET_GLOBALEXCLUDE,
          Orv_LoadString(system.m_GlobalExclude.m_Include ? kGlobalInclude : kGlobalExclude));
  // Reads m_Floating directly, since GetSystemControls would create the object just to answer.
  m_ControlsPage->CheckItem(ORV_IDC_SYS_FLOATING, m_Floating && m_Floating->IsVisible() == 1);

  // Front shading is stored from 1 while the combo counts from 0: a stored 3 selects position 2,
  // and a stored 0 gives -1, which is no position.
  m_ComponentsPage->SetSelection(ORV_IDC_COMP_FRONTSHADING, int(system.m_FrontShading) - 1);
  m_ComponentsPage->SetSelection(ORV_IDC_COMP_BACKSHADING, system.m_BackShading);
  FillModules(*m_ComponentsPage, ORV_IDC_COMP_DISTRIBUTION, ORV_TYPE_DISTRIBUTION);
  FillModules(*m_ComponentsPage, ORV_IDC_COMP_RAYACCEL, ORV_TYPE_RAYACCEL);
  ORV_ModuleManager* modules = system.GetModuleManager();
  // Relies on GetModuleIndex counting in the order in which GetTable lists the modules.
  m_ComponentsPage->SetSelection(ORV_IDC_COMP_DISTRIBUTION, modules->GetModuleIndex(system.m_DistributionModule));
  m_ComponentsPage->SetSelection(ORV_IDC_COMP_RAYACCEL, modules->GetModuleIndex(system.m_RayAccelModule));
  EnableGlobalRadStuff();
}

// Works from the general to the particular: whole pages follow the system and radiosity switches,
// then single controls follow the boxes that govern them. Later calls override earlier ones, so
// the order must stay.
void ORV_SystemPanels::EnableGlobalRadStuff() {
  if (!m_ControlsPage || !m_SettingsPage || !m_ComponentsPage) return;
  ORV_System& system = System();
  const bool on = system.GetEnableOrvane();
  const bool rad = on && system.GetEnableRadiosity();
  ORV_DialogPage& controls = *m_ControlsPage;
  ORV_DialogPage& settings = *m_SettingsPage;

  // These five stay usable while the system is off; without the enable box it could not be
  // switched on again from here.
  EnableAllBut(
      controls, on,
      {ORV_IDC_SYS_ENABLE, ORV_IDC_SYS_REMOVECOLORS, ORV_IDC_SYS_LOG, ORV_IDC_SYS_ABOUT, ORV_IDC_SYS_FLOATING});
  for (int id :
       {ORV_IDC_SYS_ENABLE, ORV_IDC_SYS_REMOVECOLORS, ORV_IDC_SYS_LOG, ORV_IDC_SYS_ABOUT, ORV_IDC_SYS_FLOATING})
    controls.EnableItem(id, true);
  EnableAllBut(settings, rad, {ORV_IDC_SET_GLOBALEXCLUDE});
  settings.EnableItem(ORV_IDC_SET_GLOBALEXCLUDE, on);
  if (m_MeshingPage) EnableAllBut(*m_MeshingPage, rad, {});
  EnableAllBut(*m_ComponentsPage, rad, {ORV_IDC_COMP_DISTRIBUTION, ORV_IDC_COMP_RAYACCEL});
  m_ComponentsPage->EnableItem(ORV_IDC_COMP_DISTRIBUTION, true);
  m_ComponentsPage->EnableItem(ORV_IDC_COMP_RAYACCEL, true);

  // Load is not listed, so it follows the system switch alone.
  const int needsInstances[] = {ORV_IDC_SYS_RESET, ORV_IDC_SYS_KEEPMESH, ORV_IDC_SYS_CONTINUE, ORV_IDC_SYS_SAVE,
                                ORV_IDC_SYS_UPDATECOLORS};
  // The calls above have already greyed the settings and meshing pages, because rad is false here,
  // so there is nothing left to refine.
  if (!on) {
    for (int id : needsInstances) controls.EnableItem(id, false);
    return;
  }
  // From here a value can be edited only while the box that puts it to use is ticked, and not with
  // radiosity off.
  settings.EnableItem(ORV_IDC_SET_COMPLETION, rad && system.m_UseConvergence);
  settings.EnableItem(ORV_IDC_SET_GAMMA, rad && system.m_UseGamma);
  settings.EnableItem(ORV_IDC_SET_PREVIEWSTEPS, rad && system.m_PreviewUpdate);
  for (int id : {ORV_IDC_SET_PRIORITYLIST, ORV_IDC_SET_ONLYPRIORITY})
    settings.EnableItem(id, rad && system.m_UsePriorityList);
  for (int id : {ORV_IDC_SET_SPECULARLIMIT, ORV_IDC_SET_SPECULARSAMPLES, ORV_IDC_SET_DECAY, ORV_IDC_SET_SPECULARDIRECT})
    settings.EnableItem(id, rad && system.m_DoSpecular);
  const bool instances = Orv_HasInstances(system);
  for (int id : needsInstances) controls.EnableItem(id, instances);

  if (!m_MeshingPage) return;
  ORV_DialogPage& meshing = *m_MeshingPage;
  const bool meshed = rad && system.m_DoMeshing;
  // Enable Meshing is left out because it has its state from the page-wide call above. With
  // radiosity on and meshing off it is the one control still live, so meshing can be turned on
  // again.
  EnableAllBut(meshing, meshed, {ORV_IDC_MESH_ENABLE});
  if (!meshed) return;
  meshing.EnableItem(ORV_IDC_MESH_MINSUBS, system.m_UseMinSubs);
  meshing.EnableItem(ORV_IDC_MESH_MAXAREA, system.m_UseMaxArea);
  // The smallest element area has no line here, so it is enabled whenever meshing is.
  meshing.EnableItem(ORV_IDC_MESH_TOLERANCE, system.m_DoAdaptiveMeshing);
}

// ------------------------------------------------------------ messages

bool ORV_SystemPanels::CommonMessage(ORV_DialogPage*& slot, ORV_DialogPage& page, const ORV_DialogMessage& message) {
  // Shared by the four rollups. The slot is the caller's page pointer, passed by reference so that
  // Init can store the page and Destroy can clear it. False hands the message back to the rollup,
  // which may still have work for it.
  switch (message.type) {
    case ORV_DialogMessageType::Init:
      slot = &page;
      SetupSpinners(page);
      System().AddDialog(page.Handle());
      return false;  // the rollup adds its own set-up
    case ORV_DialogMessageType::Paint: LoadDialog(); return true;
    case ORV_DialogMessageType::Destroy:
      System().RemoveDialog(page.Handle());
      slot = nullptr;
      return true;
    case ORV_DialogMessageType::Command:
      if (FindSpinner(page.Template().id, message.id)) {
        SpinnerMessage(page, message);
        return true;
      }
      return CheckBoxClicked(page, message.id);
    default: return false;
  }
}

void ORV_SystemPanels::SetupSpinners(ORV_DialogPage& page) {
  for (const Spinner& spinner : kSpinners)
    if (spinner.dialog == page.Template().id)
      page.SetSpinner(spinner.id, spinner.low, spinner.high, spinner.get(System()), spinner.step);
}

void ORV_SystemPanels::SpinnerMessage(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  ORV_System* system = &System();
  // CommonMessage has already found this control in the table, so the pointer is not null.
  const Spinner& spinner = *FindSpinner(page.Template().id, message.id);
  auto set = spinner.set;
  auto get = spinner.get;
  // The closures hold the system's address and a function pointer, not the page or the short-lived
  // rollup host, so an undo step still works after the rollup is closed.
  Orv_CreateRollupHost(system)->SpinnerMessage(
      page, message, [system, get] { return get(*system); }, [system, set](double v) { set(*system, v); });
}

bool ORV_SystemPanels::CheckBoxClicked(ORV_DialogPage& page, int id) {
  const CheckBox* box = FindCheckBox(page.Template().id, id);
  if (!box) return false;
  ORV_System& system = System();
  const bool before = box->get(system);
  // The page may be gone after this ("Enable Orvane" removes the light
  // whose rollups these are).
  box->set(system, page.IsItemChecked(id));
  // Needs only the system and the table row, not the page. The value is read back, so a setter
  // that refuses the change leaves no undo step.
  RecordChange(system, before, box->get(system), box->set);
  return true;
}

// Controls rollup.
bool ORV_SystemPanels::ControlsPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  if (message.type == ORV_DialogMessageType::Init) SetupControlsButton(page, ORV_IDC_SYS_FLOATING);
  if (CommonMessage(m_ControlsPage, page, message)) return true;
  if (message.type != ORV_DialogMessageType::Command) return false;
  ControlsCommand(page, message.id);
  return true;
}

void ORV_SystemPanels::ControlsCommand(ORV_DialogPage&, int id) {
  ORV_System& system = System();
  using Cmd = ORV_SystemCommand;
  // These buttons do the same as those of the floating panel, so a change in what a command does
  // belongs in Orv_RunSystemCommand.
  const std::pair<int, Cmd> commands[] = {
      {ORV_IDC_SYS_RESET, Cmd::Reset},
      {ORV_IDC_SYS_KEEPMESH, Cmd::KeepMesh},
      {ORV_IDC_SYS_LOAD, Cmd::LoadSolution},
      {ORV_IDC_SYS_SAVE, Cmd::SaveSolution},
      {ORV_IDC_SYS_UPDATECOLORS, Cmd::UpdateColors},
      {ORV_IDC_SYS_REMOVECOLORS, Cmd::RemoveColors},
  };
  for (const auto& [button, command] : commands)
    if (button == id) Orv_RunSystemCommand(system, command);
  if (id == ORV_IDC_SYS_LOG) system.DisplayLog();
  if (id == ORV_IDC_SYS_ABOUT) system.GetAboutDlg()->Show();
  if (id == ORV_IDC_SYS_FLOATING) {
    ORV_SystemControls& floating = GetSystemControls();
    // Setup comes before Show, which without a page would only store the flag. After the user has
    // closed the panel, Setup makes it afresh, and the cleared flag makes this click show it.
    floating.Setup();
    floating.Show(floating.IsVisible() == 1 ? 0 : 1);
    system.UpdateDialogs();
  }
}

// System-settings rollup.
bool ORV_SystemPanels::SystemPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  // Every command of this rollup counts as handled; SettingsCommand passes on to CommonMessage
  // those it has no case for.
  if (message.type == ORV_DialogMessageType::Command) {
    SettingsCommand(page, message);
    return true;
  }
  return CommonMessage(m_SettingsPage, page, message);
}

void ORV_SystemPanels::SettingsCommand(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  ORV_System& system = System();
  ORV_HostInterface* host = system.GetHostInterface();
  const int id = message.id;
  switch (id) {
    case ORV_IDC_SET_PRESETS:
      // Typing a preset name must not reach the host's shortcuts.
      if (host && message.notification == ORV_NOTIFY_SETFOCUS) host->DisableKeyboardShortcuts();
      // The shortcuts must come back when the field loses focus, or the host would stay without
      // them.
      if (host && message.notification == ORV_NOTIFY_KILLFOCUS) host->EnableKeyboardShortcuts();
      return;
    case ORV_IDC_SET_LOADPRESETS:
    case ORV_IDC_SET_SAVEPRESETS: {
      const std::string name = page.GetItemText(ORV_IDC_SET_PRESETS).substr(0, kPresetNameMax);
      if (name.empty()) return;
      if (id == ORV_IDC_SET_LOADPRESETS)
        system.LoadPresets(name.c_str());
      else
        system.SavePresets(name.c_str());
      // Loading may change the settings on show and saving may add a name to the list, so both end
      // with a repaint.
      system.UpdateDialogs();
      return;
    }
    case ORV_IDC_SET_GLOBALEXCLUDE:
    case ORV_IDC_SET_PRIORITYLIST: {
      const bool global = id == ORV_IDC_SET_GLOBALEXCLUDE;
      ORV_ExcludeDialog dialog;
      dialog.Display(&system, global ? system.m_GlobalExclude : system.m_PriorityList, system.GetRootWindow(),
                     global ? ORV_ExcludeDialog::ORV_EXCL_GLOBAL : ORV_ExcludeDialog::ORV_EXCL_PRIORITY);
      system.UpdateDialogs();
      return;
    }
    case ORV_IDC_SET_IMPORTBROWSE: Browse(false); return;
    case ORV_IDC_SET_EXPORTBROWSE: Browse(true); return;
    case ORV_IDC_SET_IMPORTFILE:
    case ORV_IDC_SET_EXPORTFILE:
      if (message.notification == ORV_NOTIFY_ENTER) FileEditEntered(page, id);
      return;
    case ORV_IDC_SET_DECAY:
      if (message.notification == ORV_NOTIFY_SELCHANGE && page.GetSelection(id) >= 0) {
        const int before = system.m_SpecularDecay;
        system.SetSpecularDecay(page.GetSelection(id));
        // The explicit int is needed: the type cannot be deduced from a lambda, which converts to
        // a function pointer only once the type is known.
        RecordChange<int>(system, before, system.m_SpecularDecay, [](ORV_System& s, int v) { s.SetSpecularDecay(v); });
      }
      return;
    default: break;
  }
  CommonMessage(m_SettingsPage, page, message);
  // Ticking a solution file's box with no file named asks for one.
  if (id == ORV_IDC_SET_IMPORT && system.m_ImportSolution && system.m_ImportFile.Length() == 0) Browse(false);
  // Runs after CommonMessage, so the flag tested is the one the click has just set, and unticking
  // the box asks for nothing.
  if (id == ORV_IDC_SET_EXPORT && system.m_ExportSolution && system.m_ExportFile.Length() == 0) Browse(true);
}

void ORV_SystemPanels::Browse(bool exportFile) {
  ORV_System& system = System();
  const ORV_String& current = exportFile ? system.m_ExportFile : system.m_ImportFile;
  const ORV_String file = system.GetIOManager()->BrowseFile(current, exportFile);
  // A cancelled browse keeps the name there was.
  if (file.Length() == 0) return;
  if (exportFile)
    system.SetExportFile(file.GetText());
  else
    system.SetImportFile(file.GetText());
}

void ORV_SystemPanels::FileEditEntered(ORV_DialogPage& page, int id) {
  ORV_System& system = System();
  const std::string text = page.GetItemText(id);
  if (id == ORV_IDC_SET_IMPORTFILE)
    system.SetImportFile(text.c_str());
  else
    system.SetExportFile(text.c_str());
  ORV_HostInterface* host = system.GetHostInterface();
  if (host && host->IsHolding()) host->HoldAccept(Orv_LoadString(kParameterChange));
  system.UpdateDialogs();
}

// Meshing rollup.
bool ORV_SystemPanels::MeshingPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  return CommonMessage(m_MeshingPage, page, message);
}

// Components rollup.
bool ORV_SystemPanels::AdvancedPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  // Relies on GetCount being negative for a control that is no combo, so check boxes go on to
  // CommonMessage. An empty combo counts 0 and is still sent to ComponentsCommand.
  if (message.type == ORV_DialogMessageType::Command && page.GetCount(message.id) >= 0) {
    ComponentsCommand(page, message);
    return true;
  }
  return CommonMessage(m_ComponentsPage, page, message);
}

void ORV_SystemPanels::ComponentsCommand(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  ORV_System& system = System();
  ORV_HostInterface* host = system.GetHostInterface();
  // Focus changes are dealt with first, because the test below returns for anything but a new
  // selection.
  if (host && message.notification == ORV_NOTIFY_SETFOCUS) host->DisableAccelerators();
  if (host && message.notification == ORV_NOTIFY_KILLFOCUS) host->EnableAccelerators();
  const int selection = page.GetSelection(message.id);
  if (message.notification != ORV_NOTIFY_SELCHANGE || selection < 0) return;
  switch (message.id) {
    case ORV_IDC_COMP_FRONTSHADING: {
      const uint8_t before = system.m_FrontShading;
      // Adds the 1 that LoadDialog takes off: picking the first entry, position 0, stores 1.
      system.SetFrontShading(uint8_t(selection + 1));
      RecordChange<uint8_t>(system, before, system.m_FrontShading,
                            [](ORV_System& s, uint8_t v) { s.SetFrontShading(v); });
      break;
    }
    case ORV_IDC_COMP_BACKSHADING: {
      const uint8_t before = system.m_BackShading;
      system.SetBackShading(uint8_t(selection));
      RecordChange<uint8_t>(system, before, system.m_BackShading,
                            [](ORV_System& s, uint8_t v) { s.SetBackShading(v); });
      break;
    }
    case ORV_IDC_COMP_DISTRIBUTION:
      // The old panel has to go while its module is still the current one, since
      // RemoveModulePanels asks the system which modules to call. After the change AddModulePanels
      // finds the new module; the other way round the old panel would be left up.
      RemoveModulePanels();
      system.SetDistributionModule(selection);
      AddModulePanels();
      system.UpdateDialogs();
      break;
    case ORV_IDC_COMP_RAYACCEL:
      // The same order as for the distribution module. Both panels are taken down and added again,
      // which keeps the distribution module's panel ahead of this one.
      RemoveModulePanels();
      system.SetRayAccelModule(selection);
      AddModulePanels();
      system.UpdateDialogs();
      break;
    default: break;
  }
}

ORV_SystemPanels& Orv_GetSystemPanels() {
  // Made after the shared system, so it ends first.
  static ORV_SystemPanels panels(Orv_GetSharedSystem());
  return panels;
}
