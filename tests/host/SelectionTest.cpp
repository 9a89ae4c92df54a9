// The host's selection and the command panel's editing that follows it: the
// selected node's object begins and ends its editing in turn, and deleting
// the node or resetting the scene ends it first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/INode.h"
#include "host/Interface.h"
#include "host/Object.h"

namespace {

// Records its editing calls in a shared log.
class EditedObject : public Object {
 public:
  EditedObject(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
  ~EditedObject() override { m_Log.push_back("deleted " + m_Name); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(0x51ec7, 1); }
  void BeginEditParams(Interface* ip, uint32_t, ReferenceTarget*) override {
    m_Log.push_back("begin " + m_Name + (ip->GetEditObject() == this ? "" : " (not the edit object)"));
  }
  void EndEditParams(Interface*, uint32_t, ReferenceTarget*) override { m_Log.push_back("end " + m_Name); }

 private:
  std::string m_Name;
  std::vector<std::string>& m_Log;
};

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Ip->Reset();
    m_Ip->SetSelectionHook([this](INode* n) { m_Hooked.push_back(n); });
    m_A = m_Ip->CreateObjectNode(new EditedObject("a", m_Log), "A");
    m_B = m_Ip->CreateObjectNode(new EditedObject("b", m_Log), "B");
  }
  void TearDown() override {
    m_Ip->SetSelectionHook({});
    m_Ip->Reset();
  }
  Interface* m_Ip = GetCOREInterface();
  std::vector<std::string> m_Log;
  std::vector<INode*> m_Hooked;
  INode* m_A = nullptr;
  INode* m_B = nullptr;
};

TEST_F(SelectionTest, SelectingAnotherNodeEndsOneEditingBeforeTheNextBegins) {
  m_Ip->SelectNode(m_A);
  m_Ip->SelectNode(m_A);  // no change, no calls
  m_Ip->SelectNode(m_B);
  m_Ip->ClearSelection();
  EXPECT_EQ(m_Log, (std::vector<std::string>{"begin a", "end a", "begin b", "end b"}));
  EXPECT_EQ(m_Hooked, (std::vector<INode*>{m_A, m_B, nullptr}));
  EXPECT_EQ(m_Ip->GetSelNode(), nullptr);
  EXPECT_EQ(m_Ip->GetEditObject(), nullptr);
}

TEST_F(SelectionTest, DeletingTheSelectedNodeEndsItsEditingBeforeTheObjectGoes) {
  m_Ip->SelectNode(m_A);
  m_Ip->DeleteNode(m_A);
  EXPECT_EQ(m_Log, (std::vector<std::string>{"begin a", "end a", "deleted a"}));
  EXPECT_EQ(m_Ip->GetSelNode(), nullptr);
  // Deleting another node leaves the selection alone.
  m_Ip->SelectNode(m_B);
  INode* c = m_Ip->CreateObjectNode(new EditedObject("c", m_Log), "C");
  m_Ip->DeleteNode(c);
  EXPECT_EQ(m_Ip->GetSelNode(), m_B);
  m_Ip->Reset();
  EXPECT_EQ(m_Log.back(), "deleted b");
  EXPECT_EQ(m_Log[m_Log.size() - 2], "end b");
}

TEST_F(SelectionTest, TheRootAndNodesOutsideTheSceneAreNotSelected) {
  m_Ip->SelectNode(m_Ip->GetRootNode());
  EXPECT_EQ(m_Ip->GetSelNode(), nullptr);
  INode loose("Loose");
  m_Ip->SelectNode(&loose);
  EXPECT_EQ(m_Ip->GetSelNode(), nullptr);
  EXPECT_TRUE(m_Log.empty());
}

}  // namespace
