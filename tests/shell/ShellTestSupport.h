#pragma once
// Helpers for the shell's tests: the built OrvTools plug-in loaded through
// the host's plug-in loading, instances of its classes made by identity, and
// their parameter blocks.

#include <gtest/gtest.h>

#include <string>

#include "host/ClassDirectory.h"
#include "host/IParamBlock.h"
#include "host/Interface.h"
#include "host/PluginManager.h"
#include "host/ReferenceTarget.h"

// The built plug-in's path, from the build.
inline const char* ShellPath() { return ORV_SHELL_PLUGIN; }

// Loads the shell (a no-op once it is loaded); false with the reason.
inline bool LoadShell(std::string& error) { return PluginManager::Instance().LoadPlugin(ShellPath(), error); }

// The registered class of super-class sc whose Class_ID has second part b, or
// null.
inline ClassDesc* FindShellClass(SClass_ID sc, uint32_t b) {
  ClassDirectory& dir = ClassDirectory::Instance();
  for (int i = 0; i < dir.Count(); ++i) {
    ClassDesc* d = dir.Get(i)->desc;
    if (d->SuperClassID() == sc && d->ClassID().PartB() == b) return d;
  }
  return nullptr;
}

// A new instance of that class as T (null when there is none), held by the
// caller through AddRef.
template <class T>
T* MakeShellInstance(SClass_ID sc, uint32_t b) {
  ClassDesc* d = FindShellClass(sc, b);
  if (!d) return nullptr;
  auto* t = dynamic_cast<T*>(static_cast<ReferenceTarget*>(CreateInstance(sc, d->ClassID())));
  if (t) t->AddRef();
  return t;
}

// The parameter block every shell material and map keeps as reference 0.
inline IParamBlock* ParamsOf(ReferenceTarget* t) {
  return t ? dynamic_cast<IParamBlock*>(t->GetReference(0)) : nullptr;
}

// A fixture whose tests run with the shell loaded and an empty scene.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadShell(error)) << error;
    GetCOREInterface()->Reset();
  }
  void TearDown() override { GetCOREInterface()->Reset(); }
};
