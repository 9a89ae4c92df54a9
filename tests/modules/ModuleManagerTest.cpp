// ORV_ModuleManager: registration by kind, duplicates, lookups by identifier,
// index and name.

#include <gtest/gtest.h>

#include "modules/ORV_ModuleManager.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_TestModules.h"

namespace {

// Checks how the module manager sorts modules into one table per kind and finds them again.
// RegisterModule picks the table from the module's kind, and the lookups by pointer, identifier
// and name then search the table of one kind. The tables hold pointers to modules that the tests
// own as local objects. A miss looks different in each lookup: -1 for GetModuleIndex, null for
// GetModule, and the table's count for a name.
TEST(ModuleManager, BindsToTheSharedSystemAndStartsEmpty) {
  ORV_ModuleManager manager;
  EXPECT_EQ(manager.m_System, Orv_GetSharedSystem());
  for (uint32_t kind : {1u, 2u, 5u, 6u, 7u}) EXPECT_EQ(manager.GetTable(kind)->Count(), 0);
}

TEST(ModuleManager, StoresTheFiveKindsInTheirOwnTablesAndAcceptsOthersWithoutStoring) {
  struct Case {
    uint32_t kind;
    bool stored;
  };
  // Kinds 3 and 4 lie between stored kinds, 0 and 8 just outside them; none of the four has a
  // table.
  const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false},
                        {5, true},  {6, true}, {7, true}, {8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ORV_ModuleManager manager;
    ORV_TestModule module(c.kind, 0x1000 + c.kind, "M");
    EXPECT_TRUE(manager.RegisterModule(&module));
    // The sum over all tables shows a module stored twice or not at all; the checks below show
    // that it went into the right one.
    const int total = manager.m_Importers.Count() + manager.m_Exporters.Count() +
                      manager.m_DistributionMethods.Count() + manager.m_RayAccelerators.Count() +
                      manager.m_Solvers.Count();
    EXPECT_EQ(total, c.stored ? 1 : 0);
    if (c.stored) {
      // Must be an ASSERT, because the next line dereferences the table.
      ASSERT_NE(manager.GetTable(c.kind), nullptr);
      EXPECT_EQ((*manager.GetTable(c.kind))[0], &module);
      EXPECT_EQ(manager.GetModuleIndex(&module), 0);
      // A second registration is refused and changes nothing.
      EXPECT_FALSE(manager.RegisterModule(&module));
      EXPECT_EQ(manager.GetTable(c.kind)->Count(), 1);
    } else {
      // A kind without a table gives null, not an empty table, so callers have to check before
      // using it.
      EXPECT_EQ(manager.GetTable(c.kind), nullptr);
      EXPECT_EQ(manager.GetModuleIndex(&module), -1);
      // Not stored, so never a duplicate either.
      EXPECT_TRUE(manager.RegisterModule(&module));
    }
  }
}

TEST(ModuleManager, NullModuleIsRefused) {
  ORV_ModuleManager manager;
  EXPECT_FALSE(manager.RegisterModule(nullptr));
  EXPECT_EQ(manager.GetModuleIndex(nullptr), -1);
}

TEST(ModuleManager, IndexFollowsRegistrationOrderWithinAKind) {
  ORV_ModuleManager manager;
  ORV_TestModule a(ORV_TYPE_DISTRIBUTION, 1, "A");
  ORV_TestModule b(ORV_TYPE_DISTRIBUTION, 2, "B");
  ORV_TestModule s(ORV_TYPE_SOLVER, 3, "S");
  ORV_TestModule absent(ORV_TYPE_DISTRIBUTION, 4, "Absent");
  manager.RegisterModule(&a);
  // The solver is registered between the two distribution modules, yet b still gets index 1 and
  // not 2, because each kind counts for itself.
  manager.RegisterModule(&s);
  manager.RegisterModule(&b);
  EXPECT_EQ(manager.GetModuleIndex(&a), 0);
  EXPECT_EQ(manager.GetModuleIndex(&b), 1);
  EXPECT_EQ(manager.GetModuleIndex(&s), 0);
  // The kind has a table but this module was never registered, which gives the same -1 as a kind
  // without a table.
  EXPECT_EQ(manager.GetModuleIndex(&absent), -1);
}

TEST(ModuleManager, GetModuleMatchesIdentifierWithinTheGivenKindOnly) {
  ORV_ModuleManager manager;
  // Two modules share one identifier on purpose: the lookup must return the one registered first.
  ORV_TestModule first(ORV_TYPE_RAYACCEL, 0xABCD, "First");
  ORV_TestModule second(ORV_TYPE_RAYACCEL, 0xABCD, "Second");
  ORV_TestModule importer(ORV_TYPE_IMPORTER, 0x3AE43931, "ORV Environment");
  ORV_TestModule generic(ORV_TYPE_MODULE, 0x7777, "Generic");
  manager.RegisterModule(&first);
  manager.RegisterModule(&second);
  manager.RegisterModule(&importer);
  manager.RegisterModule(&generic);

  EXPECT_EQ(manager.GetModule(0xABCD, ORV_TYPE_RAYACCEL), &first);
  EXPECT_EQ(manager.GetModule(0x3AE43931, ORV_TYPE_IMPORTER), &importer);
  // The identifier is registered, but as an importer; asking under another kind must not find it.
  EXPECT_EQ(manager.GetModule(0x3AE43931, ORV_TYPE_EXPORTER), nullptr);
  EXPECT_EQ(manager.GetModule(0xABCD, ORV_TYPE_DISTRIBUTION), nullptr);
  EXPECT_EQ(manager.GetModule(0x9999, ORV_TYPE_RAYACCEL), nullptr);
  // Kinds that are not stored find nothing, even for a registered module.
  EXPECT_EQ(manager.GetModule(0x7777, ORV_TYPE_MODULE), nullptr);
  EXPECT_EQ(manager.GetModule(0xABCD, 3), nullptr);
}

TEST(ModuleManager, NameLookupGivesTheFirstMatchOrTheCount) {
  ORV_ModuleManager manager;
  ORV_TestModule hemi(ORV_TYPE_DISTRIBUTION, 1, "Hemicube");
  ORV_TestModule other(ORV_TYPE_DISTRIBUTION, 2, "Other");
  // Has the same name as the module at index 1, so a search that kept the last match would return
  // 2.
  ORV_TestModule twin(ORV_TYPE_DISTRIBUTION, 3, "Other");
  ORV_TestModule grid(ORV_TYPE_RAYACCEL, 4, "Uniform Space Subdivision");
  ORV_TestModule solver(ORV_TYPE_SOLVER, 5, "Progressive Radiosity");
  // The casts give the list elements one common type; a braced list of different pointer types
  // would not compile in a range-based for.
  for (ORV_Module* m :
       {static_cast<ORV_Module*>(&hemi), static_cast<ORV_Module*>(&other), static_cast<ORV_Module*>(&twin),
        static_cast<ORV_Module*>(&grid), static_cast<ORV_Module*>(&solver)})
    manager.RegisterModule(m);

  struct Case {
    // A pointer to a const member function lets one table of cases drive all three name lookups.
    int (ORV_ModuleManager::*lookup)(const char*) const;
    const char* name;
    int expected;
  };
  // A miss returns the number of modules of that kind: 3 for distribution methods, 1 for ray
  // accelerators and 1 for solvers. That is one past the last valid index, so a caller must
  // compare the result with the count before indexing.
  const Case cases[] = {
      {&ORV_ModuleManager::GetDistributionModule, "Hemicube", 0},
      {&ORV_ModuleManager::GetDistributionModule, "Other", 1},
      {&ORV_ModuleManager::GetDistributionModule, "hemicube", 3},  // case-sensitive
      {&ORV_ModuleManager::GetDistributionModule, "Nothing", 3},
      {&ORV_ModuleManager::GetDistributionModule, "", 3},
      {&ORV_ModuleManager::GetDistributionModule, nullptr, 3},
      {&ORV_ModuleManager::GetRayAccelModule, "Uniform Space Subdivision", 0},
      {&ORV_ModuleManager::GetRayAccelModule, "Hemicube", 1},  // another kind's name
      {&ORV_ModuleManager::GetSolverModule, "Progressive Radiosity", 0},
      {&ORV_ModuleManager::GetSolverModule, "Progressive Radiosity ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    // The parentheses are needed because a call binds tighter than the member pointer operator.
    EXPECT_EQ((manager.*c.lookup)(c.name), c.expected);
  }

  ORV_ModuleManager empty;
  // In an empty table the count is 0, so a miss returns the same number as a hit on the first
  // module would. Only the count tells them apart.
  EXPECT_EQ(empty.GetSolverModule("Progressive Radiosity"), 0);
}

TEST(ModuleManager, RemoveAllModulesEmptiesEveryTable) {
  ORV_ModuleManager manager;
  ORV_TestModule modules[] = {{1, 1, "I"}, {2, 2, "E"}, {5, 5, "D"}, {6, 6, "R"}, {7, 7, "S"}};
  for (ORV_TestModule& m : modules) manager.RegisterModule(&m);
  // The modules are elements of a local array and are registered again below, so removal may drop
  // only the pointers and must not delete what they point to.
  manager.RemoveAllModules();
  for (uint32_t kind : {1u, 2u, 5u, 6u, 7u}) EXPECT_EQ(manager.GetTable(kind)->Count(), 0);
  // Emptied tables take the same modules again.
  for (ORV_TestModule& m : modules) EXPECT_TRUE(manager.RegisterModule(&m));
}

}  // namespace
