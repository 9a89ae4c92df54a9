/*
 * Checks the small services that host code leans on: scene notifications, the log sink, the name
 * table and the bit array. The notification test registers static callbacks that write into a
 * local recorder, makes changes to nodes, and compares the recorded events in order. The name
 * table and bit array tests need no scene and use no fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/BitArray.h"
#include "host/INode.h"
#include "host/NameTab.h"
#include "host/Notify.h"
#include "tests/support/HostSceneTest.h"

namespace {

// The callbacks are static and reach their recorder through the pointer given at registration, so
// the recorder must outlive that registration.
struct Recorder {
  std::vector<std::string> events;
  static void OnRename(void* param, NotifyInfo* info) {
    auto* c = static_cast<NodeNameChange*>(info->callParam);
    static_cast<Recorder*>(param)->events.push_back(std::string(c->oldName) + ">" + c->newName);
  }
  static void OnAny(void* param, NotifyInfo* info) {
    static_cast<Recorder*>(param)->events.push_back("code " + std::to_string(info->intcode));
  }
};

using HostUtilityTest = HostSceneTest;

TEST_F(HostUtilityTest, RenameAndSceneNotifications) {
  Recorder rec;
  ASSERT_TRUE(RegisterNotification(&Recorder::OnRename, &rec, NOTIFY_NODE_RENAMED));
  // The same function, pointer and code are accepted once; a second entry would record each rename
  // twice.
  EXPECT_FALSE(RegisterNotification(&Recorder::OnRename, &rec, NOTIFY_NODE_RENAMED));
  ASSERT_TRUE(RegisterNotification(&Recorder::OnAny, &rec, NOTIFY_SCENE_PRE_DELETED_NODE));
  INode* n = ip->CreateObjectNode(nullptr, "Old");
  n->SetName("New");
  n->SetName("New");  // no change, no message
  INode loose("Loose");
  loose.SetName("Other");  // not in the scene: no message
  ip->DeleteNode(n);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"Old>New", "code 21"}));
  // Removal takes the same three values as registration, and a second removal returns false.
  EXPECT_TRUE(UnRegisterNotification(&Recorder::OnRename, &rec, NOTIFY_NODE_RENAMED));
  EXPECT_TRUE(UnRegisterNotification(&Recorder::OnAny, &rec, NOTIFY_SCENE_PRE_DELETED_NODE));
  EXPECT_FALSE(UnRegisterNotification(&Recorder::OnAny, &rec, NOTIFY_SCENE_PRE_DELETED_NODE));
  INode* m = ip->CreateObjectNode(nullptr, "Quiet");
  m->SetName("Still quiet");
  EXPECT_EQ(rec.events.size(), 2u);
}

TEST_F(HostUtilityTest, LogGoesToTheSink) {
  std::vector<std::string> lines;
  ip->SetLogSink([&lines](const std::string& l) { lines.push_back(l); });
  ip->Log("missing map: wood.png");
  ip->Log(std::string(10000, 'x'));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "missing map: wood.png");
  // A line of 10000 characters reaches the sink cut to 4096.
  EXPECT_EQ(lines[1].size(), 4096u);
}

TEST(NameTabTest, FindReplaceRemove) {
  NameTab t;
  t.AddName("Box01");
  t.AddName("Light");
  t.AddName(std::string(400, 'n').c_str());
  EXPECT_EQ(t.FindName("Light"), 1);
  EXPECT_EQ(t.FindName("light"), -1);
  ASSERT_TRUE(t.SetName(1, "Lamp"));
  EXPECT_EQ(t.FindName("Lamp"), 1);
  EXPECT_FALSE(t.SetName(5, "x"));
  // The 400-character name was cut to the limit when added.
  EXPECT_EQ(std::string(t[2]).size(), NameTab::kMaxName);
  EXPECT_EQ(t[3], nullptr);
  EXPECT_TRUE(t.RemoveName(0));
  // Removing an entry moves the later ones down, so indices held from before no longer fit.
  EXPECT_STREQ(t[0], "Lamp");
}

TEST(BitArrayTest, SetCountResize) {
  BitArray b(70);
  b.Set(0);
  b.Set(69);
  b.Set(70);  // outside: ignored
  EXPECT_EQ(b.NumberSet(), 2);
  EXPECT_TRUE(b[69]);
  EXPECT_FALSE(b[70]);
  b.SetAll();
  EXPECT_EQ(b.NumberSet(), 70);
  // Shrinking drops bits 65 to 69, and growing again must not bring them back.
  b.SetSize(65);
  EXPECT_EQ(b.NumberSet(), 65);
  b.SetSize(128);  // grown bits are clear
  EXPECT_EQ(b.NumberSet(), 65);
  b.Clear(3);
  b.ClearAll();
  EXPECT_EQ(b.NumberSet(), 0);
}

}  // namespace
