#include <gtest/gtest.h>

#include "host/Hold.h"

namespace {

// Records an int's change from one value to another.
struct IntChange : RestoreObj {
  IntChange(int& v, int before, int after) : value(v), oldValue(before), newValue(after) {}
  void Restore(bool) override { value = oldValue; }
  void Redo() override { value = newValue; }
  int& value;
  int oldValue, newValue;
};

void Change(int& v, int to) {
  if (theHold.Holding()) theHold.Put(new IntChange(v, v, to));
  v = to;
}

class HoldTest : public ::testing::Test {
 protected:
  void SetUp() override { theHold.Reset(); }
  void TearDown() override { theHold.Reset(); }
};

TEST_F(HoldTest, UndoRedoWholeSteps) {
  int a = 1, b = 10;
  theHold.Begin();
  Change(a, 2);
  theHold.Begin();  // nested: part of the same step
  Change(b, 20);
  theHold.Accept("inner");
  theHold.Accept("Move");
  ASSERT_EQ(theHold.NumUndoSteps(), 1);
  EXPECT_EQ(theHold.UndoName(), "Move");
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 10);
  ASSERT_TRUE(theHold.Redo());
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 20);
  EXPECT_FALSE(theHold.Redo());
  // A new step clears what could be redone.
  theHold.Undo();
  theHold.Begin();
  Change(a, 5);
  theHold.Accept("Set");
  EXPECT_EQ(theHold.NumRedoSteps(), 0);
}

TEST_F(HoldTest, CancelSuspendAndLimits) {
  int a = 1;
  theHold.Begin();
  Change(a, 2);
  Change(a, 3);
  theHold.Cancel();  // undone at once, in reverse order
  EXPECT_EQ(a, 1);
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
  theHold.Begin();
  theHold.Suspend();
  Change(a, 4);  // not recorded
  theHold.Resume();
  theHold.Accept("Nothing");
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
  Change(a, 5);                         // outside a hold
  theHold.Put(new IntChange(a, 0, 0));  // deleted, not kept
  for (int i = 0; i < 150; ++i) {
    theHold.Begin();
    Change(a, i);
    theHold.Accept("Step");
  }
  EXPECT_EQ(theHold.NumUndoSteps(), int(Hold::kMaxSteps));
  theHold.Accept("unbalanced");  // no open hold: ignored
  theHold.Cancel();
  EXPECT_EQ(a, 149);
}

TEST_F(HoldTest, NamesBothWaysAndTellsEveryChange) {
  int a = 1, changes = 0;
  theHold.SetChangeHook([&changes] { ++changes; });
  theHold.Begin();
  Change(a, 2);
  theHold.Accept("Parameter Change");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(theHold.RedoName(), "");
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(theHold.UndoName(), "");
  EXPECT_EQ(theHold.RedoName(), "Parameter Change");
  ASSERT_TRUE(theHold.Redo());
  EXPECT_EQ(changes, 3);
  // A hold with nothing in it is no step and no change.
  theHold.Begin();
  theHold.Accept("Nothing");
  EXPECT_EQ(changes, 3);
  theHold.Reset();
  EXPECT_EQ(changes, 4);
  theHold.SetChangeHook({});
}

}  // namespace
