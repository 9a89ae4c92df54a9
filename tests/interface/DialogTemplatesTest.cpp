// The library's dialog templates: each is sound, and the progress dialogs
// hold every control the dialogs address, with its class, first text and
// tooltip.

#include <gtest/gtest.h>

#include <string>

#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_StringTable.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_UniformGridModule.h"
#include "system/ORV_SystemDialogs.h"

namespace {

using C = ORV_ControlClass;

// Compares the library's dialog templates and string table with values written out here, so that a
// changed class, text, size, range or tooltip fails a test; no window is opened. This first test
// settles that each listed id resolves to a sound template, and the later ones rely on it when
// they use a lookup's result directly. ExpectControls is their common path: it takes a dialog id
// and a list of expected controls, finds each by id and compares it. Controls that a list leaves
// out are not reported by it.
TEST(DialogTemplates, EveryTemplateIsSound) {
  const std::vector<int> ids = Orv_DialogTemplateIds();
  EXPECT_EQ(ids, (std::vector<int>{ORV_IDD_RENDERER, ORV_IDD_VERTEXCOLOR, ORV_IDD_PROGRESS, ORV_IDD_ABOUT,
                                   ORV_IDD_INFOWINDOW, ORV_IDD_EXCLUDE, ORV_IDD_RADPROGRESS, ORV_IDD_PANEL_SETTINGS,
                                   ORV_IDD_PANEL_CONTROLS, ORV_IDD_PANEL_COMPONENTS, ORV_IDD_PANEL_MESHING,
                                   ORV_IDD_FLOATING_PANEL, ORV_IDD_HEMICUBE_PANEL, ORV_IDD_GRID_PANEL,
                                   ORV_IDD_DUPLICATES, ORV_IDD_FIXDUPLICATES, ORV_IDD_RENDERER_BUSY}));
  // Strictly rising ids also rule out duplicates. As the list was just compared with named
  // constants, this holds the constants' own values in order.
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]);
  for (int id : ids) {
    const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(id);
    // Fatal, because the following lines read through the pointer and a null would crash the whole
    // test program.
    ASSERT_NE(dialog, nullptr) << id;
    // Catches a template filed under another dialog's number, which the lookup alone would not
    // reveal.
    EXPECT_EQ(dialog->id, id);
    std::string error;
    // The checker writes its reason into error, which becomes the failure message.
    EXPECT_TRUE(Orv_CheckDialogTemplate(*dialog, error)) << error;
  }
  // An unknown id gives null and not some fallback dialog, so callers can test for it.
  EXPECT_EQ(Orv_FindDialogTemplate(4242), nullptr);
}

// One row of expectations. Write an absent text as "" and an absent tooltip as null;
// ExpectControls treats a control's null text and an empty one as the same.
struct Expected {
  int id;
  C type;
  const char* text;
  const char* tooltip;  // null: none
};

void ExpectControls(int dialogId, std::initializer_list<Expected> expected) {
  // The dialog id must exist, since the lookup's result is used unchecked. Failures print control
  // ids, and a missing control prints the dialog id as well.
  const ORV_DialogTemplate& dialog = *Orv_FindDialogTemplate(dialogId);
  for (const Expected& e : expected) {
    const ORV_DialogControl* control = dialog.Find(e.id);
    ASSERT_NE(control, nullptr) << dialogId << ": " << e.id;
    EXPECT_EQ(control->type, e.type) << e.id;
    // EXPECT_STREQ holds null and "" to be different, so a null text is turned into "" before
    // comparing.
    EXPECT_STREQ(control->text ? control->text : "", e.text) << e.id;
    // A tooltip has two sources. A nonzero string id is resolved by the dialog's own loadString,
    // so templates may use different string tables; with 0 the literal tip is taken.
    const char* tip = control->tooltip ? dialog.loadString(control->tooltip) : control->tip;
    // Null becomes "" on both sides. A string id without text therefore fails where a tooltip is
    // expected and passes where none is.
    EXPECT_STREQ(tip ? tip : "", e.tooltip ? e.tooltip : "") << e.id;
  }
}

TEST(DialogTemplates, RadiosityProgressDialogHoldsEveryControl) {
  const ORV_DialogTemplate& dialog = *Orv_FindDialogTemplate(ORV_IDD_RADPROGRESS);
  EXPECT_STREQ(dialog.caption, "Orvane Radiosity Solver Progress...");
  EXPECT_EQ(dialog.cx, 455);
  EXPECT_EQ(dialog.cy, 210);
  // The texts are those shown before a solve has reported anything, hence "Idle" and zeros. A
  // combo box carries its entries in one text, parted by line breaks: "Wireframe\nShaded" gives
  // two.
  ExpectControls(
      ORV_IDD_RADPROGRESS,
      {
          {ORV_IDC_CANCEL, C::Button, "Stop", "Stop Orvane Calculations"},
          {ORV_IDC_RAD_STATUS, C::Static, "Idle", nullptr},
          {ORV_IDC_RAD_STEPS, C::Static, "0  (Out Of 1000)", nullptr},
          {ORV_IDC_RAD_COMPLETION, C::Static, "0 %  [Max:  100 %]", nullptr},
          {ORV_IDC_RAD_ELAPSED, C::Static, "0:00:00", nullptr},
          {ORV_IDC_RAD_AVERAGESTEP, C::Static, "0:00:00", nullptr},
          {ORV_IDC_RAD_SOURCEOBJECT, C::Static, "[None]", nullptr},
          {ORV_IDC_RAD_SOURCEPATCH, C::Static, "[None]", nullptr},
          {ORV_IDC_RAD_SOURCEENERGY, C::Static, "0.0", nullptr},
          {ORV_IDC_RAD_RAYSCAST, C::Static, "0", nullptr},
          {ORV_IDC_RAD_EFFICIENCY, C::Static, "0 %", nullptr},
          {ORV_IDC_RAD_FRAME, C::Static, "0", nullptr},
          {ORV_IDC_RAD_OBJECTS, C::Static, "0", nullptr},
          {ORV_IDC_RAD_SURFACES, C::Static, "0", nullptr},
          {ORV_IDC_RAD_PATCHES, C::Static, "0", nullptr},
          {ORV_IDC_RAD_ELEMENTS, C::Static, "0", nullptr},
          {ORV_IDC_RAD_VERTICES, C::Static, "0", nullptr},
          {ORV_IDC_RAD_PREVIEWFRAME, C::Frame, "", nullptr},
          {ORV_IDC_RAD_OVERLAYWIRE, C::CheckBox, "Overlay Wire", "Render Wireframe Over Objects"},
          {ORV_IDC_RAD_UNSENTENERGY, C::CheckBox, "Unsent Energy", "Render Unsent Surface Energy?"},
          {ORV_IDC_RAD_SHADING, C::ComboBox, "Wireframe\nShaded", "Render Method For Elements Facing Forward"},
          {ORV_IDC_RAD_GAMMA, C::CheckBox, "Gamma", "Apply Gamma Correction To Output Illumination?"},
          {ORV_IDC_RAD_AMBIENT, C::CheckBox, "Ambient", "Add Ambient Energy To Output Illumination?"},
          {ORV_IDC_RAD_NORMALIZE, C::CheckBox, "Normalize", "Normalize Output Illumination?"},
          {ORV_IDC_RAD_MESHING, C::CheckBox, "Meshing", "Enable Meshing"},
          {ORV_IDC_RAD_SPECULAR, C::CheckBox, "Specular", "Calculate Specular (Caustic) Surfaces?"},
          {ORV_IDC_RAD_MOVE, C::CustButton, "", "Move"},
          {ORV_IDC_RAD_ROTATE, C::CustButton, "", "Rotate"},
          {ORV_IDC_RAD_TILT, C::CustButton, "", "Tilt"},
          {ORV_IDC_RAD_FOV, C::CustButton, "", "Field Of View"},
          {ORV_IDC_RAD_PAN, C::CustButton, "", "Pan"},
          {ORV_IDC_RAD_RESETVIEW, C::CustButton, "", "Reset View"},
          {ORV_IDC_RAD_REFRESH, C::CustButton, "", "Refresh Preview"},
          {ORV_IDC_RAD_PAUSE, C::CustButton, "Pause", nullptr},
      });
  // The six mode buttons and Pause are check-type with a pair of images
  // (released i, pressed i + 1); Reset and Refresh spring back.
  const struct {
    int id;
    // The released image; -1 means no image, as for Pause, which shows its text instead. Move has
    // 26 here and so uses 27 while pressed.
    int image;
    bool checkType;
  } buttons[] = {{ORV_IDC_RAD_MOVE, 26, true},     {ORV_IDC_RAD_ROTATE, 18, true}, {ORV_IDC_RAD_TILT, 30, true},
                 {ORV_IDC_RAD_FOV, 24, true},      {ORV_IDC_RAD_PAN, 14, true},    {ORV_IDC_RAD_RESETVIEW, 22, false},
                 {ORV_IDC_RAD_REFRESH, 38, false}, {ORV_IDC_RAD_PAUSE, -1, true}};
  for (const auto& b : buttons) {
    const ORV_DialogControl* control = dialog.Find(b.id);
    EXPECT_EQ(control->image, b.image) << b.id;
    // The flag is masked out and compared with 0 to get a bool, so the button's other flags do not
    // matter.
    EXPECT_EQ((control->flags & ORV_CTL_CHECKTYPE) != 0, b.checkType) << b.id;
  }
  // Stop comes first: it has the focus when the dialog opens.
  EXPECT_EQ(dialog.controls[0].id, ORV_IDC_CANCEL);
}

TEST(DialogTemplates, SmallDialogsHoldTheirControls) {
  EXPECT_STREQ(Orv_FindDialogTemplate(ORV_IDD_PROGRESS)->caption, "Orvane Progress...");
  ExpectControls(ORV_IDD_PROGRESS, {{ORV_IDC_PROGRESS_TITLE1, C::Static, "Function:", nullptr},
                                    {ORV_IDC_PROGRESS_TITLE2, C::Static, "Text:", nullptr},
                                    {ORV_IDC_PROGRESS_BAR, C::ProgressBar, "", nullptr},
                                    {ORV_IDC_CANCEL, C::Button, "Cancel", nullptr}});
  EXPECT_STREQ(Orv_FindDialogTemplate(ORV_IDD_EXCLUDE)->caption, "Exclude/Include");
  // The list boxes and the selection set combo have no text in the template; their entries have to
  // be filled in at run time.
  ExpectControls(ORV_IDD_EXCLUDE, {{ORV_IDC_EXCL_SCENE, C::ListBox, "", nullptr},
                                   {ORV_IDC_EXCL_LIST, C::ListBox, "", nullptr},
                                   {ORV_IDC_EXCL_MODETEXT, C::Static, "Exclude Objects", nullptr},
                                   {ORV_IDC_EXCL_EXCLUDE, C::RadioButton, "Exclude", nullptr},
                                   {ORV_IDC_EXCL_INCLUDE, C::RadioButton, "Include", nullptr},
                                   {ORV_IDC_EXCL_ADD, C::Button, ">", nullptr},
                                   {ORV_IDC_EXCL_REMOVE, C::Button, "<", nullptr},
                                   {ORV_IDC_EXCL_GEOMETRY, C::CheckBox, "Geometry", nullptr},
                                   {ORV_IDC_EXCL_LIGHTS, C::CheckBox, "Lights", nullptr},
                                   {ORV_IDC_EXCL_CLEAR, C::Button, "Clear", nullptr},
                                   {ORV_IDC_EXCL_SELSETS, C::ComboBox, "", nullptr},
                                   {ORV_IDC_EXCL_OK, C::DefButton, "OK", nullptr},
                                   {ORV_IDC_EXCL_CANCEL, C::Button, "Cancel", nullptr}});
  const ORV_DialogTemplate& about = *Orv_FindDialogTemplate(ORV_IDD_ABOUT);
  EXPECT_STREQ(about.caption, "About Orvane Global Illumination Tools");
  EXPECT_EQ(about.cx, 307);
  EXPECT_EQ(about.cy, 170);
  ExpectControls(ORV_IDD_ABOUT, {{ORV_IDC_ABOUT_PICTURE, C::Picture, "", nullptr}});
  const ORV_DialogTemplate& info = *Orv_FindDialogTemplate(ORV_IDD_INFOWINDOW);
  EXPECT_STREQ(info.caption, "Orvane Global Illumination Tools:  Summary Information");
  EXPECT_EQ(info.cx, 276);
  EXPECT_EQ(info.cy, 173);
  ExpectControls(ORV_IDD_INFOWINDOW, {{ORV_IDC_INFO_CLOSE, C::DefButton, "Close", nullptr},
                                      {ORV_IDC_INFO_TEXT, C::Edit, "", nullptr},
                                      {ORV_IDC_INFO_SAVE, C::Button, "Save Info...", nullptr}});
  // Bound by reference to the template's own control, so its flags and rectangle can be checked
  // beyond what ExpectControls covers.
  const ORV_DialogControl& text = *info.Find(ORV_IDC_INFO_TEXT);
  // The whole flag word is compared, so an extra flag fails as well as a missing one. The cast
  // gives both sides an unsigned type.
  EXPECT_EQ(text.flags, unsigned(ORV_CTL_READONLY | ORV_CTL_MULTILINE | ORV_CTL_NOWRAP));
  EXPECT_EQ(text.rect.x, 5);
  // The text starts at 5 and is 264 wide, so it ends at 269 and stays inside the dialog's width of
  // 276.
  EXPECT_EQ(text.rect.cx, 264);
  EXPECT_EQ(text.rect.cy, 141);
}

TEST(DialogTemplates, PanelSpinnersHaveTheirRangesAndSteps) {
  // Each row names a dialog, a control in it and the limits that the template must carry. Integer
  // spinners keep theirs in the same floating fields as the others.
  const struct {
    int dialog, id;
    C type;
    double low, high, step;
  } spinners[] = {
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_STEPS, C::IntSpinner, 1, 1000000, 1},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_COMPLETION, C::FloatSpinner, 0, 100, 0.01},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_GAMMA, C::FloatSpinner, 0, 100, 0.01},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_PREVIEWSTEPS, C::IntSpinner, 1, 1000000, 1},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARLIMIT, C::IntSpinner, 1, 1000, 1},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARSAMPLES, C::IntSpinner, 1, 1000000, 1},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MINSUBS, C::IntSpinner, 0, 1000, 1},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MAXAREA, C::FloatSpinner, 0.01, 999999, 0.1},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_TOLERANCE, C::FloatSpinner, 0.0001, 999999, 0.1},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MINAREA, C::FloatSpinner, 0, 999999, 0.1},
  };
  for (const auto& e : spinners) {
    const ORV_DialogControl* control = Orv_FindDialogTemplate(e.dialog)->Find(e.id);
    // Fatal, because the checks below read through the pointer.
    ASSERT_NE(control, nullptr) << e.id;
    EXPECT_EQ(control->type, e.type) << e.id;
    // EXPECT_DOUBLE_EQ allows about four units in the last place. A limit kept in single
    // precision, such as 0.01f, would be too far from 0.01 to pass.
    EXPECT_DOUBLE_EQ(control->low, e.low) << e.id;
    EXPECT_DOUBLE_EQ(control->high, e.high) << e.id;
    EXPECT_DOUBLE_EQ(control->step, e.step) << e.id;
  }
  // The ranges are covered by the table above; this adds tooltips and combo entries for a few
  // controls of the panels. Spinners carry no text of their own, hence "".
  ExpectControls(
      ORV_IDD_PANEL_SETTINGS,
      {{ORV_IDC_SET_STEPS, C::IntSpinner, "", "Maximum Number Of Steps To Calculate"},
       {ORV_IDC_SET_DECAY, C::ComboBox, "None\nInverse\nInverse Square", "How Specular Light Fades With Distance"},
       {ORV_IDC_SET_GLOBALEXCLUDE, C::Button, "Global Exclude...",
        "Objects Left Out Of (Or Alone In) The Calculation"}});
  ExpectControls(ORV_IDD_PANEL_CONTROLS,
                 {{ORV_IDC_SYS_ENABLE, C::CheckBox, "Enable Orvane", "Enable/Disable Orvane Tools"}});
  ExpectControls(ORV_IDD_PANEL_COMPONENTS, {{ORV_IDC_COMP_BACKSHADING, C::ComboBox, "Culled\nWireframe\nShaded",
                                             "Render Method For Elements Facing Backward"}});
  ExpectControls(ORV_IDD_FLOATING_PANEL,
                 {{ORV_IDC_FLOAT_RESET, C::Button, "Reset All", "Delete The Solution And Its Mesh"}});
  // ExpectControls does not look at images, so this one is checked directly.
  EXPECT_EQ(Orv_FindDialogTemplate(ORV_IDD_PANEL_CONTROLS)->Find(ORV_IDC_SYS_FLOATING)->image, 2);
}

TEST(StringTable, KnownIdsHaveTheirTextAndOthersNone) {
  EXPECT_STREQ(Orv_LoadString(1611), "Stop Orvane Calculations");
  EXPECT_STREQ(Orv_LoadString(1570), "Maximum Number Of Steps To Calculate");
  // Id 0 has no text, which fits its use in a control, where a tooltip of 0 means that no string
  // id is set.
  EXPECT_EQ(Orv_LoadString(0), nullptr);
  // The known ids have gaps: 1608 lies between 1570 and 1611 and still has no text. The answer is
  // null, not "", so a caller must test it before use.
  EXPECT_EQ(Orv_LoadString(1608), nullptr);
  // Negative ids get null too, so a caller need not check the range first.
  EXPECT_EQ(Orv_LoadString(-5), nullptr);
}

}  // namespace
