#pragma once
// A dialog template as data: the dialog's id, caption and size, and its
// controls in tab order, each with its numeric id, class, text and rectangle
// in dialog units (a quarter of the font's average character width across,
// an eighth of its height down). The windowing side (Orv_QtDialog) builds
// real widgets from it; the engine keeps its templates as constant tables.
//
// Tooltips name a string of the owner's string table (the template carries
// the function that looks strings up, so the platform needs no engine text)
// or are given as text.

#include <cstddef>
#include <string>

enum class ORV_ControlClass {
  Static,     // a text label
  GroupBox,   // a titled frame around other controls
  Button,     // a push button
  DefButton,  // the default push button (Return presses it)
  CheckBox,
  RadioButton,  // starts a new group when ORV_CTL_GROUP is set
  Edit,         // a one-line text field
  ListBox,      // ORV_CTL_MULTISELECT for extended selection
  ListView,     // rows of cells under column headers
  ComboBox,     // a drop-down list to choose from
  ProgressBar,
  Frame,         // an empty child area another part fills (the preview)
  CustButton,    // the host's custom button: images, check type, pressed state
  CustEdit,      // the host's custom edit
  IntSpinner,    // the host's integer spinner (edit and up/down buttons)
  FloatSpinner,  // the host's float spinner
};

enum : unsigned int {
  ORV_CTL_DISABLED = 0x1,     // created disabled
  ORV_CTL_HIDDEN = 0x2,       // created hidden
  ORV_CTL_MULTISELECT = 0x4,  // list box: extended selection
  ORV_CTL_CHECKTYPE = 0x8,    // custom button: stays pressed until pressed again
  ORV_CTL_GROUP = 0x10,       // radio button: first of a new group
  ORV_CTL_READONLY = 0x20,    // edit: shows text, takes none
  ORV_CTL_EDITABLE = 0x40,    // combo box: the user may type a text of his own
  ORV_CTL_MULTILINE = 0x80,   // edit: lines of text, wrapped, with a vertical scroll bar
};

// Ids of controls nobody addresses (labels).
inline constexpr int ORV_IDC_STATIC = -1;

struct ORV_DialogRect {
  int x, y, cx, cy;  // dialog units
};

struct ORV_DialogControl {
  int id;
  ORV_ControlClass type;
  const char* text;  // caption, label or initial text; may be null
  ORV_DialogRect rect;
  unsigned int flags = 0;
  int tooltip = 0;  // string id of the tooltip, 0 for none
  // Custom buttons: image index of the released look (the pressed look is
  // the next image), -1 for a text button.
  int image = -1;
  const char* tip = nullptr;  // a tooltip given as text, when tooltip is 0
  // Spinners: the range and step (no range when high <= low).
  double low = 0.0, high = 0.0, step = 1.0;
};

struct ORV_DialogTemplate {
  int id;
  const char* caption;
  int cx, cy;  // dialog units
  const ORV_DialogControl* controls;
  size_t count;
  // The owner's string table: the text of a string id, null when unknown.
  const char* (*loadString)(int stringId) = nullptr;

  const ORV_DialogControl* begin() const { return controls; }
  const ORV_DialogControl* end() const { return controls + count; }
  // The control with id, null when there is none (or id is ORV_IDC_STATIC).
  const ORV_DialogControl* Find(int controlId) const;
};

// Checks a template before anything is built from it: a caption and a size,
// controls with distinct ids (labels excepted), rectangles of positive size
// inside the dialog, every tooltip found in the string table. False with the
// first fault in error.
bool Orv_CheckDialogTemplate(const ORV_DialogTemplate& dialog, std::string& error);
