/*
 * Keeps one process-wide list of pointers to the primitives that exist: constructors append to it,
 * destructors remove from it, and lookups scan it from the front.
 */
#include "host/ScriptPrimitive.h"

#include <algorithm>

namespace {

// Never destroyed: primitives of libraries unloaded at exit take themselves
// out of it after other static objects are gone.
std::vector<const Primitive*>& Registry() {
  // Built on first use, so a static Primitive in any library can register whatever the order of
  // static initialisation.
  static auto* registry = new std::vector<const Primitive*>();
  return *registry;
}

}  // namespace

Primitive::Primitive(const char* name, ScriptFunction function, int flags)
    : m_Name(name ? name : ""), m_Function(function), m_Flags(flags) {
  Registry().push_back(this);
}

Primitive::~Primitive() {
  auto& registry = Registry();
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

ArgCountError::ArgCountError(const std::string& function, int wanted, int got)
    : std::runtime_error(function + " wanted " + std::to_string(wanted) + " argument" + (wanted == 1 ? "" : "s") +
                         ", got " + std::to_string(got)),
      m_Function(function),
      m_Wanted(wanted),
      m_Got(got) {}

void Orv_CheckArgCount(const char* function, int wanted, int got) {
  if (got != wanted) throw ArgCountError(function ? function : "", wanted, got);
}

// Returns a copy: the caller's list stays put while primitives come and go, but its pointers do
// not keep them alive.
std::vector<const Primitive*> ScriptPrimitives() { return Registry(); }

const Primitive* FindScriptPrimitive(const std::string& name) {
  for (const Primitive* p : Registry())
    if (p->Name() == name) return p;
  return nullptr;
}
