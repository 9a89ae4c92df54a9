#pragma once
// Primitive: a global function of the host's script language. Constructing
// one makes the function known to the language under its name; destroying it
// takes it away again. There is no other registration step, so a plug-in
// adds its commands with static Primitive objects.
//
// A script function receives the number of arguments the script passed and
// returns a script number. A function that wants another count throws
// ArgCountError (through Orv_CheckArgCount); the language reports it to the
// script as its own error and nothing else happens.
//
// Primitives are made and destroyed while libraries load and unload, on one
// thread; the language reads the list when it starts a script.

#include <stdexcept>
#include <string>
#include <vector>

using ScriptFunction = double (*)(int argCount);

class Primitive {
 public:
  Primitive(const char* name, ScriptFunction function, int flags);
  ~Primitive();
  Primitive(const Primitive&) = delete;
  Primitive& operator=(const Primitive&) = delete;

  const std::string& Name() const { return m_Name; }
  int Flags() const { return m_Flags; }
  // Runs the function; ArgCountError passes through.
  double Call(int argCount) const { return m_Function(argCount); }

 private:
  std::string m_Name;
  ScriptFunction m_Function;
  int m_Flags;
};

// The wrong number of arguments for a script function: names the function,
// the count it wants and the count it got.
class ArgCountError : public std::runtime_error {
 public:
  ArgCountError(const std::string& function, int wanted, int got);
  const std::string& Function() const { return m_Function; }
  int Wanted() const { return m_Wanted; }
  int Got() const { return m_Got; }

 private:
  std::string m_Function;
  int m_Wanted;
  int m_Got;
};

// Throws ArgCountError unless got == wanted.
void Orv_CheckArgCount(const char* function, int wanted, int got);

// The primitives that exist, in the order they were made.
std::vector<const Primitive*> ScriptPrimitives();
// The primitive of that name (names compare exactly), or null.
const Primitive* FindScriptPrimitive(const std::string& name);
