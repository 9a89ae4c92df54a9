// Window helpers: custom buttons and tooltips by dialog handle and id, the
// vertical line with both ends, and the packed mouse position.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <iterator>

#include "foundation/Orv_GetPoint.h"
#include "platform/Orv_QtDialog.h"
#include "platform/Orv_QtWindowHelpers.h"

namespace {

using C = ORV_ControlClass;

// Checks the helpers by what they visibly change: the state and tooltip of a control, the pixels
// of a small image, the two halves of a packed number. The template pairs a custom button of check
// type with a plain check box, so that the first test can show both what the button helpers act on
// and what they leave alone.
constexpr ORV_DialogControl kControls[] = {
    {30, C::CustButton, nullptr, {2, 2, 14, 14}, ORV_CTL_CHECKTYPE},
    {31, C::CheckBox, "Box", {20, 2, 40, 10}},
};
const ORV_DialogTemplate kDialog{910, "Helpers", 80, 40, kControls, std::size(kControls)};

TEST(WindowHelpers, CustomButtonsAndTooltipsByDialogHandleAndId) {
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, {});
  ASSERT_TRUE(dialog);
  const ORV_WindowHandle handle = dialog->Handle();
  EXPECT_EQ(Orv_QtIsButtonChecked(handle, 30), 0);
  // 5 goes in and 1 comes out: a nonzero state means checked and is not kept as a number.
  Orv_QtCheckButton(handle, 30, 5);
  EXPECT_EQ(Orv_QtIsButtonChecked(handle, 30), 1);
  EXPECT_TRUE(dialog->IsItemChecked(30));
  Orv_QtCheckButton(handle, 30, 0);
  EXPECT_EQ(Orv_QtIsButtonChecked(handle, 30), 0);

  // A check box is no custom button; unknown ids and handles change nothing.
  dialog->CheckItem(31, true);
  // The box was checked just before, so this 0 comes from its class and not from its state.
  EXPECT_EQ(Orv_QtIsButtonChecked(handle, 31), 0);
  Orv_QtCheckButton(handle, 31, 0);
  EXPECT_TRUE(dialog->IsItemChecked(31));
  EXPECT_EQ(Orv_QtIsButtonChecked(handle, 99), 0);
  EXPECT_EQ(Orv_QtIsButtonChecked(nullptr, 30), 0);

  Orv_QtAddToolTip(handle, 31, "Tick it");
  EXPECT_EQ(dialog->Item(31)->toolTip().toStdString(), "Tick it");
  // A null text keeps the earlier tooltip instead of clearing it.
  Orv_QtAddToolTip(handle, 31, nullptr);
  EXPECT_EQ(dialog->Item(31)->toolTip().toStdString(), "Tick it");
}

TEST(WindowHelpers, VerticalLineDrawsBothEndsEitherWayRound) {
  for (const auto& [y1, y2] : {std::pair{2, 7}, std::pair{7, 2}, std::pair{4, 4}}) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The painter lives in its own block so that painting has ended before the pixels are read.
      QPainter painter(&image);
      painter.setPen(QPen(Qt::black, 0));
      Orv_QtVertLine(painter, 3, y1, y2);
    }
    for (int y = 0; y < 10; ++y) {
      const bool inside = y >= std::min(y1, y2) && y <= std::max(y1, y2);
      EXPECT_EQ(image.pixel(3, y) == qRgb(0, 0, 0), inside) << y1 << ".." << y2 << " at " << y;
      EXPECT_EQ(image.pixel(4, y), qRgb(255, 255, 255));
    }
  }
}

TEST(WindowPoint, PackedPositionsUnpackAsSigned16BitHalves) {
  const struct {
    uint32_t packed;
    int x, y;
  } cases[] = {{0x00000000u, 0, 0},
               {0x00140010u, 16, 20},
               {0xFFFF0005u, 5, -1},
               {0x0003FFFEu, -2, 3},
               {0x80007FFFu, 32767, -32768}};
  for (const auto& c : cases) {
    // x is the low half and y the high half, each sign-extended: 0x0003FFFE gives x = -2 from
    // 0xFFFE and y = 3 from 0x0003.
    const IPoint2 p = Orv_GetPoint(static_cast<int32_t>(c.packed));
    EXPECT_EQ(p.x, c.x) << std::hex << c.packed;
    EXPECT_EQ(p.y, c.y) << std::hex << c.packed;
  }
}

}  // namespace
