#pragma once
// Small modules and workers for tests of the module framework and the system:
// each records what it was asked, so tests can check what the system did.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_String.h"
#include "modules/ORV_DistributionMethod.h"
#include "modules/ORV_IOModule.h"
#include "modules/ORV_IOWorker.h"
#include "modules/ORV_Module.h"
#include "modules/ORV_RayAccel.h"
#include "modules/ORV_Solver.h"
#include "modules/ORV_SolverContext.h"

// A module that reports any kind, class identifier and name.
class ORV_TestModule : public ORV_Module {
 public:
  ORV_TestModule(uint32_t type, uint32_t classID, const char* name) : m_Type(type), m_ClassID(classID), m_Name(name) {}
  uint32_t GetType() const override { return m_Type; }
  uint32_t GetClassID() const override { return m_ClassID; }
  const char* GetName() const override { return m_Name; }
  const char* GetTypeName() const override { return m_Name; }
  ORV_Object* CreateWorker() override { return nullptr; }

 private:
  uint32_t m_Type;
  uint32_t m_ClassID;
  const char* m_Name;
};

// A distribution worker that counts its live instances.
class ORV_TestDistribution : public ORV_DistributionMethod {
 public:
  static inline int s_Alive = 0;
  ORV_TestDistribution() { ++s_Alive; }
  ~ORV_TestDistribution() override { --s_Alive; }
  uint32_t GetClassID() const override { return 0x11111111; }
  bool IsClassID(uint32_t id) const override { return id == 0x11111111 || ORV_DistributionMethod::IsClassID(id); }
  const char* GetName() const override { return "Test Distribution"; }
  const char* GetTypeName() const override { return "Test Distribution"; }
  bool IsInitialized() override { return false; }
  bool Init(ORV_System*) override { return true; }
  void Close() override {}
  void Distribute(ORV_Patch*) override {}
};

// A ray-acceleration worker that counts its live instances and its closes.
class ORV_TestRayAccel : public ORV_RayAccel {
 public:
  static inline int s_Alive = 0;
  ORV_TestRayAccel() { ++s_Alive; }
  ~ORV_TestRayAccel() override { --s_Alive; }
  bool Setup(int32_t, ORV_NameTable*) override { return true; }
  void Close() override { ++m_Closes; }
  bool IsValid(int32_t) override { return true; }
  bool Intersect(const ORV_Ray&, ORV_TraceContext&, ORV_TraceContext&, ORV_NameTable*) override { return false; }
  ORV_String GetLogText() override { return ORV_String(); }
  int32_t GetRaysEvaluated() override { return 0; }
  int32_t GetIntersectionTests() override { return 0; }
  int32_t GetRayIntersections() override { return 0; }
  float GetEfficiency() override { return 0.0f; }
  int m_Closes = 0;
};

// A ray-acceleration module whose workers are ORV_TestRayAccel objects.
class ORV_TestRayAccelModule : public ORV_TestModule {
 public:
  ORV_TestRayAccelModule(uint32_t classID, const char* name) : ORV_TestModule(ORV_TYPE_RAYACCEL, classID, name) {}
  ORV_Object* CreateWorker() override {
    ++m_Created;
    return new ORV_TestRayAccel;
  }
  int m_Created = 0;
};

// A solver that records the render-cycle calls, counts its solves and answers
// a fixed radiance. A hook, when set, runs inside Solve (tests use it to hold
// a solve while another thread queries).
class ORV_TestSolver : public ORV_Solver {
 public:
  explicit ORV_TestSolver(const char* name = "Test Solver", ORV_Color3 radiance = ORV_Color3(0.25f, 0.5f, 1.0f))
      : m_Name(name), m_Answer(radiance) {}
  const char* GetName() const override { return m_Name; }
  const char* GetTypeName() const override { return m_Name; }

  bool IsActive() override { return m_Active; }
  void SetActive(bool active) override { m_Active = active; }
  void RenderBegin(int32_t time) override { Record("RenderBegin", time); }
  void RenderEnd(int32_t time) override { Record("RenderEnd", time); }
  void FrameBegin(int32_t time) override { Record("FrameBegin", time); }
  ORV_Color3 GetRadiance(const ORV_SolverContext&) override {
    ++m_Queries;
    return m_SolvedTime.load() == kNone ? ORV_Color3() : m_Answer;
  }
  ORV_String GetLogText() override { return ORV_String(m_Name); }
  bool IsSolved(int32_t time) override { return m_SolvedTime.load() == time; }
  void Solve(int32_t time) override {
    ++m_Solves;
    if (m_SolveHook) m_SolveHook();
    m_SolvedTime = time;
  }

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Calls;
  }

  static constexpr int32_t kNone = -999999999;
  const char* m_Name;
  ORV_Color3 m_Answer;
  bool m_Active = true;
  std::atomic<int32_t> m_SolvedTime{kNone};
  std::atomic<int> m_Solves{0};
  std::atomic<int> m_Queries{0};
  std::function<void()> m_SolveHook;

 private:
  void Record(const char* what, int32_t time) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Calls.push_back(std::string(what) + " " + std::to_string(time));
  }
  std::mutex m_Lock;
  std::vector<std::string> m_Calls;
};
