#pragma once
// The messages a dialog's handler receives, whatever toolkit built the
// dialog: Init once the controls exist, Command (control id and
// notification), Paint, Destroy, Close, KeyUp, the mouse messages and Timer.

enum class ORV_DialogMessageType { Init, Command, Paint, Destroy, Close, KeyUp, MouseDown, MouseUp, MouseMove, Timer };

// Notifications of a Command.
enum : int {
  ORV_NOTIFY_CLICKED = 0,     // buttons, check boxes, radio buttons, custom buttons
  ORV_NOTIFY_SELCHANGE = 1,   // list boxes, list views, combo boxes
  ORV_NOTIFY_CHANGE = 2,      // edits and spinners: the value changed
  ORV_NOTIFY_BUTTONDOWN = 3,  // spinners: an arrow pressed
  ORV_NOTIFY_BUTTONUP = 4,    // spinners: the arrow released
  ORV_NOTIFY_ENTER = 5,       // edits: Return pressed
  ORV_NOTIFY_SETFOCUS = 6,    // combo boxes: the keyboard focus came
  ORV_NOTIFY_KILLFOCUS = 7,   // combo boxes: the keyboard focus went
};

struct ORV_DialogMessage {
  ORV_DialogMessageType type;
  int id = 0;            // control (Command), timer (Timer) or key (KeyUp)
  int notification = 0;  // Command
  int x = 0, y = 0;      // mouse messages, in dialog pixels
  int button = 0;        // mouse messages: 1 left, 2 right, 3 middle, 0 none
  // Spinner button-up: false when the user took the drag back (the right
  // button while dragging), so the change should be cancelled.
  bool accepted = true;
};
