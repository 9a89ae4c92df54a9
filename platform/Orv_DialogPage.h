#pragma once
// ORV_DialogPage: a dialog built from a template, seen through its controls
// by numeric id, whatever toolkit built it (Qt widgets on a display, plain
// state in tests and on servers). A page's handler receives its messages
// (Orv_DialogMessage.h); Send hands one to it, as the user's actions do.
//
// Contract: accessors for a missing id, or a control of another class, do
// nothing and answer empty, false or -1. Check boxes and radio buttons are
// ticked, push and custom buttons pressed, with CheckItem. A combo box's
// template text lists its first items, one a line; spinners take their range
// and step from the template until SetSpinner changes them. Tooltips are the
// template's, their strings looked up in its string table.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_DialogMessage.h"
#include "platform/Orv_DialogTemplate.h"

class ORV_DialogPage;
using ORV_DialogPageHandler = std::function<bool(ORV_DialogPage& page, const ORV_DialogMessage& message)>;

class ORV_DialogPage {
 public:
  virtual ~ORV_DialogPage() = default;

  virtual const ORV_DialogTemplate& Template() const = 0;
  virtual ORV_WindowHandle Handle() const = 0;
  // Gives a message to the handler; true when it handled it.
  virtual bool Send(const ORV_DialogMessage& message) = 0;
  // Redraws the page: its handler gets Paint.
  virtual void Invalidate() = 0;
  // The dialog's title bar.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string GetCaption() const = 0;
  // Ends a modal dialog with code (what RunModalDialog returns); hides a
  // modeless one.
  virtual void EndDialog(int code) = 0;

  virtual bool SetItemText(int id, const std::string& text) = 0;
  virtual std::string GetItemText(int id) const = 0;
  virtual void EnableItem(int id, bool enable) = 0;
  virtual bool IsItemEnabled(int id) const = 0;
  virtual void CheckItem(int id, bool checked) = 0;
  virtual bool IsItemChecked(int id) const = 0;
  virtual std::string GetItemToolTip(int id) const = 0;
  // Pictures: shows the image of a PNG file's bytes; false when the control
  // is no picture or the bytes are no PNG image.
  virtual bool SetItemImage(int id, const unsigned char* png, size_t size) = 0;

  // Combo and list boxes.
  virtual int AddString(int id, const std::string& text) = 0;
  virtual void ResetContent(int id) = 0;
  virtual int GetCount(int id) const = 0;
  virtual std::string GetString(int id, int index) const = 0;
  virtual void SetSelection(int id, int index) = 0;  // -1: none
  virtual int GetSelection(int id) const = 0;
  // List boxes with extended selection: the selected items, in order.
  virtual void SetItemSelected(int id, int index, bool selected) = 0;
  virtual std::vector<int> GetSelectedItems(int id) const = 0;

  // List views: columns (widths in pixels), then rows of cells.
  virtual void AddColumn(int id, const std::string& title, int widthPixels) = 0;
  virtual int AddRow(int id, const std::vector<std::string>& cells) = 0;  // the row's index, -1 none
  virtual void SetCell(int id, int row, int column, const std::string& text) = 0;
  virtual std::string GetCell(int id, int row, int column) const = 0;

  // Spinners: limits, value, step. SetSpinner and SetSpinnerValue send no
  // message; a value outside the limits is clamped into them.
  virtual void SetSpinner(int id, double low, double high, double value, double step = 1.0) = 0;
  virtual double GetSpinnerValue(int id) const = 0;
  virtual void SetSpinnerValue(int id, double value) = 0;

  // Custom buttons: check type and images (indices of the image list, -1 none).
  virtual void SetupCustButton(int id, bool checkType, int upImage = -1, int downImage = -1) = 0;
  virtual bool IsCustButtonCheckType(int id) const = 0;
};
