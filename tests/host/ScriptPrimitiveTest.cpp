// Script primitives: made and destroyed with their objects, found by exact
// name, and the argument-count error they raise.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/ScriptPrimitive.h"

namespace {

// Counts the calls that got past the argument check.
int g_Calls = 0;

double CountedNoArgs(int argCount) {
  // Throws on a wrong count, so it must stay ahead of the increment: the test reads g_Calls to
  // prove that the action did not run.
  Orv_CheckArgCount("testNoArgs", 0, argCount);
  ++g_Calls;
  return 0.0;
}

bool Listed(const Primitive* p) {
  // A local copy, so begin and end below belong to the same container.
  const auto all = ScriptPrimitives();
  return std::find(all.begin(), all.end(), p) != all.end();
}

TEST(ScriptPrimitive, ExistsExactlyWhileItsObjectLives) {
  const size_t before = ScriptPrimitives().size();
  auto first = std::make_unique<Primitive>("testNoArgs", CountedNoArgs, 0);
  // The last argument is the flags value read back below, not an argument count.
  auto second = std::make_unique<Primitive>("testOther", CountedNoArgs, 3);
  EXPECT_EQ(ScriptPrimitives().size(), before + 2);
  EXPECT_EQ(ScriptPrimitives().back(), second.get());
  EXPECT_EQ(FindScriptPrimitive("testNoArgs"), first.get());
  // Lookup is case-sensitive.
  EXPECT_EQ(FindScriptPrimitive("testnoargs"), nullptr);
  EXPECT_EQ(second->Flags(), 3);
  // Destroying the object takes its name out of the list; the other primitive stays listed.
  first.reset();
  EXPECT_EQ(FindScriptPrimitive("testNoArgs"), nullptr);
  EXPECT_TRUE(Listed(second.get()));
  second.reset();
  EXPECT_EQ(ScriptPrimitives().size(), before);
}

TEST(ScriptPrimitive, AWrongCountThrowsBeforeTheActionAndNamesEverything) {
  Primitive command("testNoArgs", CountedNoArgs, 0);
  g_Calls = 0;
  EXPECT_EQ(command.Call(0), 0.0);
  EXPECT_EQ(g_Calls, 1);
  for (int got : {1, 2, -1}) {
    try {
      command.Call(got);
      ADD_FAILURE() << "no error for " << got;
    } catch (const ArgCountError& e) {
      EXPECT_EQ(e.Function(), "testNoArgs");
      EXPECT_EQ(e.Wanted(), 0);
      EXPECT_EQ(e.Got(), got);
    }
  }
  // Still 1 from the one good call: the three refused ones added nothing.
  EXPECT_EQ(g_Calls, 1);
  EXPECT_STREQ(ArgCountError("f", 0, 2).what(), "f wanted 0 arguments, got 2");
  // The noun follows the wanted count, not the one received: 1 gives "argument", 0 gives
  // "arguments".
  EXPECT_STREQ(ArgCountError("f", 1, 0).what(), "f wanted 1 argument, got 0");
}

}  // namespace
