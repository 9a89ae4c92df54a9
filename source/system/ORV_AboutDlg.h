#pragma once
// ORV_AboutDlg: the about box, one owned by the system. Show replaces any
// box already shown; the box goes to the platform's text-window presenter
// under its caption.

class ORV_AboutDlg {
 public:
  static constexpr const char* ORV_CAPTION = "About Orvane Global Illumination Tools";
  static constexpr const char* ORV_TEXT =
      "Orvane Global Illumination Tools\r\nProgressive radiosity, caustics and rendering\r\n";

  ORV_AboutDlg() = default;
  ~ORV_AboutDlg() { Hide(); }
  ORV_AboutDlg(const ORV_AboutDlg&) = delete;
  ORV_AboutDlg& operator=(const ORV_AboutDlg&) = delete;

  void Show();
  void Hide();
  bool IsShown() const { return m_Shown; }

 private:
  bool m_Shown = false;
};
