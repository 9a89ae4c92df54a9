/*
 * Finds controls by id and checks a template's plain tables before widgets are made from them.
 * Both go through the controls in table order, and the check stops at the first fault.
 */
#include "platform/Orv_DialogTemplate.h"

#include <set>

const ORV_DialogControl* ORV_DialogTemplate::Find(int controlId) const {
  if (controlId == ORV_IDC_STATIC) return nullptr;
  for (const ORV_DialogControl& control : *this)
    if (control.id == controlId) return &control;
  return nullptr;
}

bool Orv_CheckDialogTemplate(const ORV_DialogTemplate& dialog, std::string& error) {
  const std::string name = "dialog " + std::to_string(dialog.id);
  if (!dialog.caption || !*dialog.caption) {
    error = name + " has no caption";
    return false;
  }
  if (dialog.cx <= 0 || dialog.cy <= 0) {
    error = name + " has no size";
    return false;
  }
  // The loop below reads through this pointer; a null table passes only with a count of 0, which
  // gives an empty range.
  if (dialog.count > 0 && !dialog.controls) {
    error = name + " has no control table";
    return false;
  }
  std::set<int> ids;
  for (const ORV_DialogControl& control : dialog) {
    const std::string which = name + ", control " + std::to_string(control.id);
    if (control.id != ORV_IDC_STATIC && !ids.insert(control.id).second) {
      error = which + " appears twice";
      return false;
    }
    const ORV_DialogRect& r = control.rect;
    // Edges may touch: in a dialog 100 wide, x 60 with cx 40 passes, cx 41 does not.
    if (r.cx <= 0 || r.cy <= 0 || r.x < 0 || r.y < 0 || r.x + r.cx > dialog.cx || r.y + r.cy > dialog.cy) {
      error = which + " lies outside the dialog";
      return false;
    }
    if (control.tooltip != 0 && (!dialog.loadString || !dialog.loadString(control.tooltip))) {
      error = which + ": no string " + std::to_string(control.tooltip) + " for its tooltip";
      return false;
    }
  }
  return true;
}
