// The engine's run-time type system on the framework classes: kinds, class
// identifiers, names and the kind-of chains, and how workers and modules end.

#include <gtest/gtest.h>

#include <vector>

#include "modules/ORV_BaseObject.h"
#include "tests/support/ORV_TestModules.h"

namespace {

// The smallest concrete classes over each abstract base, adding nothing.
class PlainModule : public ORV_Module {
 public:
  // The only override this class needs before it can be instantiated; a later test expects exactly
  // this null.
  ORV_Object* CreateWorker() override { return nullptr; }
};

class PlainIOModule : public ORV_IOModule {
 public:
  ORV_Object* CreateWorker() override { return nullptr; }
};

class PlainIOWorker : public ORV_IOWorker {
 public:
  // Counts living instances, so a test can see that DeleteThis, called through a base pointer,
  // really ran the destructor.
  static inline int s_Alive = 0;
  PlainIOWorker() { ++s_Alive; }
  ~PlainIOWorker() override { --s_Alive; }
  bool IsOpen() override { return false; }
  bool Close() override { return true; }
  bool Open(const ORV_IOParams&) override { return false; }
  bool TransferFrame(int32_t, ORV_Environment*) override { return false; }
  const char* GetFileDescription() override { return ""; }
  const char* GetFilePattern() override { return ""; }
  bool CheckExtension(const char*) override { return false; }
};

// Leaves CreateWorker to the base class on purpose: the last test checks what the inherited
// version returns.
class PlainSolver : public ORV_Solver {
 public:
  bool IsActive() override { return true; }
  void SetActive(bool) override {}
  void RenderBegin(int32_t) override {}
  void RenderEnd(int32_t) override {}
  void FrameBegin(int32_t) override {}
  ORV_Color3 GetRadiance(const ORV_SolverContext&) override { return ORV_Color3(); }
  ORV_String GetLogText() override { return ORV_String(); }
  bool IsSolved(int32_t) override { return true; }
  void Solve(int32_t) override {}
};

struct TypeCase {
  const char* label;
  // Borrowed, not owned: the object has to outlive the checks made on its row.
  const ORV_Object* object;
  uint32_t type;
  uint32_t classID;
  const char* name;
  std::vector<uint32_t> kindsOf;    // IsType true for exactly these of 0..8
  std::vector<uint32_t> classesOf;  // IsClassID true for exactly these of allClassIDs
};

// Each object is asked about every identifier here, so one left out of its row is tested to answer
// false. A new class identifier has to be added to this list before the other classes are checked
// against it.
const std::vector<uint32_t> allClassIDs = {ORV_BASEOBJECT_CLASSID,
                                           ORV_MODULE_CLASSID,
                                           ORV_SOLVER_CLASSID,
                                           ORV_DISTRIBUTIONMETHOD_CLASSID,
                                           ORV_RAYACCEL_CLASSID,
                                           ORV_IOWORKER_CLASSID,
                                           ORV_HEMICUBE_CLASSID,
                                           ORV_UNIFORMGRID_CLASSID,
                                           ORV_IMPORTER_CLASSID,
                                           ORV_EXPORTER_CLASSID,
                                           0x11111111};

// Puts one object of each class in a table and compares its answers with literal values. The
// kind-of chains are checked in both directions: the solver must say yes to kinds 0, 4 and 7 and
// no to the other six from 0 to 8.
TEST(ObjectTypes, KindsClassIdentifiersNamesAndKindOfChains) {
  ORV_BaseObject base;
  PlainModule module;
  PlainIOModule ioModule;
  PlainSolver solver;
  // The workers are allocated with new because DeleteThis destroys them; the modules and the
  // solver can be plain locals.
  ORV_TestDistribution* distribution = new ORV_TestDistribution;
  ORV_TestRayAccel* rayAccel = new ORV_TestRayAccel;
  PlainIOWorker* ioWorker = new PlainIOWorker;

  // The import/export module answers with the same kind and identifier as the plain module, so
  // only its name tells the two apart.
  const std::vector<TypeCase> cases = {
      {"base object", &base, 0, 0x18A40899, "BaseObject", {0}, {ORV_BASEOBJECT_CLASSID}},
      {"module", &module, 4, 0x4F972A15, "Module", {0, 4}, {ORV_BASEOBJECT_CLASSID, ORV_MODULE_CLASSID}},
      {"io module", &ioModule, 4, 0x4F972A15, "IOModule", {0, 4}, {ORV_BASEOBJECT_CLASSID, ORV_MODULE_CLASSID}},
      {"solver",
       &solver,
       7,
       0x353753E2,
       "Solver",
       {0, 4, 7},
       {ORV_BASEOBJECT_CLASSID, ORV_MODULE_CLASSID, ORV_SOLVER_CLASSID}},
      // The worker bases answer their own values only; a concrete worker adds its own.
      {"distribution worker",
       distribution,
       5,
       0x11111111,
       "Test Distribution",
       {5},
       {ORV_DISTRIBUTIONMETHOD_CLASSID, 0x11111111}},
      {"ray accelerator", rayAccel, 6, 0x749D3718, "RayAccel", {6}, {ORV_RAYACCEL_CLASSID}},
      {"import/export worker", ioWorker, 1, 0x3019207A, "Importer", {1}, {ORV_IOWORKER_CLASSID}},
  };

  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.object->GetType(), c.type);
    EXPECT_EQ(c.object->GetClassID(), c.classID);
    EXPECT_STREQ(c.object->GetName(), c.name);
    EXPECT_STREQ(c.object->GetTypeName(), c.name);
    for (uint32_t kind = 0; kind <= 8; ++kind) {
      const bool expected = std::find(c.kindsOf.begin(), c.kindsOf.end(), kind) != c.kindsOf.end();
      EXPECT_EQ(c.object->IsType(kind), expected) << "kind " << kind;
    }
    for (uint32_t id : allClassIDs) {
      const bool expected = std::find(c.classesOf.begin(), c.classesOf.end(), id) != c.classesOf.end();
      // The hex format applies only to the failure message, not to the comparison.
      EXPECT_EQ(c.object->IsClassID(id), expected) << std::hex << "class id 0x" << id;
    }
  }

  // Has to come after the loops, since the table still points at these workers. A failed EXPECT
  // does not leave the test, so they are freed in that case too.
  distribution->DeleteThis();
  rayAccel->DeleteThis();
  ioWorker->DeleteThis();
}

TEST(ObjectTypes, WorkersEndThroughDeleteThisWhileModulesStay) {
  // Taken as a baseline instead of assuming zero, so instances left alive elsewhere do not upset
  // the comparison.
  const int alive = ORV_TestRayAccel::s_Alive;
  ORV_TestRayAccelModule module(0x22222222, "Grid");
  ORV_Object* worker = module.CreateWorker();
  EXPECT_EQ(ORV_TestRayAccel::s_Alive, alive + 1);
  // Called through the general object pointer, as a caller that knows only CreateWorker's return
  // type would do.
  worker->DeleteThis();
  EXPECT_EQ(ORV_TestRayAccel::s_Alive, alive);

  const int ioAlive = PlainIOWorker::s_Alive;
  ORV_IOWorker* io = new PlainIOWorker;
  io->DeleteThis();
  EXPECT_EQ(PlainIOWorker::s_Alive, ioAlive);

  // A module survives its DeleteThis and keeps answering.
  module.DeleteThis();
  EXPECT_STREQ(module.GetName(), "Grid");
  EXPECT_EQ(module.GetType(), ORV_TYPE_RAYACCEL);
}

TEST(ObjectTypes, ModuleDefaultsAndSolverIsItsOwnWorker) {
  PlainModule module;
  EXPECT_EQ(module.CreateWorker(), nullptr);
  // The base versions must accept null, because a module without a panel of its own inherits them
  // as they are.
  module.AddPanel(nullptr);
  module.RemovePanel(nullptr);
  // With nothing to store, the base class reports success even for null, whereas the hemicube
  // module, which has a resolution to store, returns false.
  EXPECT_TRUE(module.SaveScene(nullptr));
  EXPECT_TRUE(module.LoadScene(nullptr));
  EXPECT_TRUE(module.SavePreset(nullptr));
  EXPECT_TRUE(module.LoadPreset(nullptr));

  PlainSolver solver;
  // The solver hands out itself, so worker and module are one object with one state and one
  // lifetime. Code that ends a worker must not assume that it is separate from its module.
  EXPECT_EQ(solver.CreateWorker(), &solver);
}

}  // namespace
