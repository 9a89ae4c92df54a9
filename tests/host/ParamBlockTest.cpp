/*
 * Checks parameter blocks: typed values, animation keys, change messages, and saving and loading.
 * Values are read and written by index, while a saved file is matched by parameter ID, so a block
 * with another order can read it. GetValue narrows the interval handed to it, which is why the
 * tests set it back to FOREVER before a read whose validity they check.
 */
#include <gtest/gtest.h>

#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/IParamBlock.h"
#include "host/ParamDimension.h"

namespace {

// The third column says whether the parameter can be animated, the last is its ID. IDs are
// independent of position: ID 17 is at index 2.
const ParamBlockDescID kDesc[] = {
    {TYPE_RGBA, nullptr, true, 9},
    {TYPE_FLOAT, nullptr, true, 0},
    {TYPE_INT, nullptr, false, 17},
};

struct Watcher : ReferenceMaker {
  int changes = 0;
  void NotifyRefChanged(const Interval&, ReferenceTarget*, uint32_t, uint32_t message) override {
    if (message == REFMSG_CHANGE) ++changes;
  }
};

TEST(ParamBlockTest, TypedValuesKeysAndValidity) {
  IParamBlock* pb = CreateParameterBlock(kDesc, 3, 1);
  Watcher w;
  pb->AddRef(&w);
  EXPECT_EQ(pb->NumParams(), 3);
  EXPECT_EQ(pb->GetVersion(), 1);
  EXPECT_EQ(pb->IndexOfID(17), 2);
  EXPECT_TRUE(pb->SetValue(0, 0, Color(1, 1, 1)));
  EXPECT_TRUE(pb->SetValue(1, 0, 1.0f));
  EXPECT_FALSE(pb->SetValue(1, 0, 3));     // an int into a float parameter
  EXPECT_FALSE(pb->SetValue(2, 0, 0.5f));  // a float into an int parameter
  EXPECT_FALSE(pb->SetValue(7, 0, 1.0f));
  EXPECT_TRUE(pb->SetValue(2, 0, 1));
  // Three values were accepted and three refused; a refused value sends no change message.
  EXPECT_EQ(w.changes, 3);

  // Keys: linear between, constant outside, instant validity between keys.
  ASSERT_TRUE(pb->SetKey(1, 0, Point3(0, 0, 0)));
  ASSERT_TRUE(pb->SetKey(1, 160, Point3(2, 0, 0)));
  EXPECT_FALSE(pb->SetKey(2, 0, Point3(5, 0, 0)));  // not animatable
  float f = 0;
  Interval iv = FOREVER();
  ASSERT_TRUE(pb->GetValue(1, 40, f, iv));
  // 40 of 160 ticks is a quarter of the way from 0 to 2, which is 0.5. The value changes at every
  // tick here, so it is valid at 40 alone.
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_EQ(iv, Interval(40, 40));
  iv = FOREVER();
  pb->GetValue(1, 500, f, iv);
  EXPECT_FLOAT_EQ(f, 2.0f);
  // Past the last key the value no longer changes, so it is valid from that key on without end.
  EXPECT_EQ(iv, Interval(160, TIME_PosInfinity));
  int n = 0;
  iv = FOREVER();
  ASSERT_TRUE(pb->GetValue(2, 99, n, iv));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(iv, FOREVER());
  Color c;
  EXPECT_FALSE(pb->GetValue(1, 0, c, iv));  // a float read as a colour
  EXPECT_FLOAT_EQ(stdColor255Dim->Convert(0.5f), 127.5f);
  EXPECT_FLOAT_EQ(stdPercentDim->UnConvert(50.0f), 0.5f);
  pb->Release(&w);
}

TEST(ParamBlockTest, SaveAndLoadById) {
  IParamBlock* pb = CreateParameterBlock(kDesc, 3, 1);
  pb->AddRef();
  pb->SetValue(0, 0, Color(0.25f, 0.5f, 1.0f));
  pb->SetKey(1, 0, Point3(1, 0, 0));
  pb->SetKey(1, 320, Point3(3, 0, 0));
  pb->SetValue(2, 0, 4);
  ChunkWriter w;
  ASSERT_EQ(pb->Save(&w), IO_OK);
  // A block of another version with the parameters in another order.
  const ParamBlockDescID other[] = {
      {TYPE_INT, nullptr, false, 17}, {TYPE_FLOAT, nullptr, true, 0}, {TYPE_RGBA, nullptr, true, 9}};
  // Index 0 is now the int with ID 17, so loading by position would put the colour into the wrong
  // type.
  IParamBlock* back = CreateParameterBlock(other, 3, 0);
  back->AddRef();
  ChunkReader r(w.Bytes());
  ASSERT_EQ(back->Load(&r), IO_OK);
  Interval iv = FOREVER();
  int n = 0;
  float f = 0;
  Color c;
  back->GetValue(0, 0, n, iv);
  back->GetValue(1, 160, f, iv);
  back->GetValue(2, 0, c, iv);
  EXPECT_EQ(n, 4);
  // Halfway between the keys 1 at 0 and 3 at 320, so the keys themselves were saved, not just a
  // current value.
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_EQ(c, Color(0.25f, 0.5f, 1.0f));
  // Damaged data: a key count beyond the chunk.
  std::vector<uint8_t> bytes = w.Bytes();
  // The offset is tied to what Save writes ahead of the first key count; a change to that layout
  // moves it.
  bytes[6 + 8] = 0xff;  // key count of the first parameter
  ChunkReader bad(bytes);
  EXPECT_EQ(back->Load(&bad), IO_ERROR);
  pb->Release();
  back->Release();
}

}  // namespace
