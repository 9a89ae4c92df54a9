// The material-conversion hook: the converter sees each distinct material of
// the given nodes once, its replacements take the old materials' places on
// nodes and in multi-materials, old materials nobody holds go away, and
// without a converter nothing changes.

#include <map>

#include "host/INode.h"
#include "host/MaterialConversion.h"
#include "host/MultiMtl.h"
#include "host/StdMat.h"
#include "tests/support/HostSceneTest.h"

namespace {

// Converts materials named "glow" into a new standard material "glow*",
// counting how often each material was asked about.
std::map<Mtl*, int> theAsked;
Mtl* GlowConverter(Mtl* m) {
  ++theAsked[m];
  if (std::string(m->GetName()) != "glow") return nullptr;
  auto* to = new StdMat;
  to->SetName("glow*");
  return to;
}

StdMat* Named(const char* name) {
  auto* m = new StdMat;
  m->SetName(name);
  return m;
}

class MaterialConversionTest : public HostSceneTest {
 protected:
  void SetUp() override {
    HostSceneTest::SetUp();
    theAsked.clear();
    m_Previous = SetMaterialConverter(&GlowConverter);
  }
  void TearDown() override {
    SetMaterialConverter(m_Previous);
    HostSceneTest::TearDown();
  }
  MaterialConverter m_Previous = nullptr;
};

TEST_F(MaterialConversionTest, SharedMaterialsAreConvertedOnceEverywhere) {
  StdMat* glow = Named("glow");
  StdMat* paint = Named("paint");
  auto* multi = new MultiMtl(2);
  multi->SetSubMtl(0, glow);
  multi->SetSubMtl(1, paint);
  INode* a = ip->CreateObjectNode(nullptr, "A");
  INode* b = ip->CreateObjectNode(nullptr, "B");
  INode* c = ip->CreateObjectNode(nullptr, "C");
  a->SetMtl(glow);
  b->SetMtl(multi);
  c->SetMtl(glow);
  INode* untouched = ip->CreateObjectNode(nullptr, "Untouched");
  StdMat* other = Named("glow");
  untouched->SetMtl(other);

  EXPECT_EQ(ConvertNodeMaterials({a, b, c, nullptr}), 1);
  EXPECT_EQ(theAsked.size(), 3u);  // glow, multi, paint
  for (auto& [m, n] : theAsked) EXPECT_EQ(n, 1);
  Mtl* made = a->GetMtl();
  EXPECT_STREQ(made->GetName(), "glow*");
  EXPECT_EQ(c->GetMtl(), made);
  EXPECT_EQ(b->GetMtl(), multi);
  EXPECT_EQ(multi->GetSubMtl(0), made);
  EXPECT_EQ(multi->GetSubMtl(1), paint);
  EXPECT_EQ(made->RefCount(), 3);
  EXPECT_EQ(untouched->GetMtl(), other);  // not among the nodes given
}

TEST_F(MaterialConversionTest, NothingChangesWithoutAConverter) {
  SetMaterialConverter(nullptr);
  StdMat* glow = Named("glow");
  INode* a = ip->CreateObjectNode(nullptr, "A");
  a->SetMtl(glow);
  EXPECT_EQ(GetMaterialConverter(), nullptr);
  EXPECT_EQ(ConvertNodeMaterials({a}), 0);
  EXPECT_EQ(a->GetMtl(), glow);
  EXPECT_TRUE(theAsked.empty());
}

TEST_F(MaterialConversionTest, SetReturnsTheConverterItReplaces) {
  EXPECT_EQ(SetMaterialConverter(nullptr), &GlowConverter);
  EXPECT_EQ(SetMaterialConverter(&GlowConverter), nullptr);
}

}  // namespace
