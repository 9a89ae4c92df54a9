#pragma once
// ORV_Solver: an abstract solver module (kind 7, "Solver"). A solver is its
// own worker (CreateWorker returns the module). The system drives it through
// the render cycle: RenderBegin, FrameBegin and RenderEnd are forwarded to
// every registered solver; while the system's solve lock is held an active
// solver that is not IsSolved for a frame's time is asked to Solve, and every
// active solver adds its GetRadiance to each radiance query. Every module that
// reports kind 7 derives from this class.

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_String.h"
#include "modules/ORV_Module.h"

class ORV_SolverContext;

class ORV_Solver : public ORV_Module {
 public:
  uint32_t GetType() const override { return ORV_TYPE_SOLVER; }
  uint32_t GetClassID() const override { return ORV_SOLVER_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_SOLVER_CLASSID || ORV_Module::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_SOLVER || ORV_Module::IsType(type); }
  const char* GetName() const override { return "Solver"; }
  const char* GetTypeName() const override { return "Solver"; }

  ORV_Object* CreateWorker() override { return this; }

  // Only active solvers are asked to solve and to answer queries.
  virtual bool IsActive() = 0;
  virtual void SetActive(bool active) = 0;
  virtual void RenderBegin(int32_t time) = 0;
  virtual void RenderEnd(int32_t time) = 0;
  virtual void FrameBegin(int32_t time) = 0;
  // This solver's radiance for one query (the context's radiance is not
  // touched; the system sums the answers).
  virtual ORV_Color3 GetRadiance(const ORV_SolverContext& context) = 0;
  // The solver's block of the system log.
  virtual ORV_String GetLogText() = 0;
  // True when the solution is up to date for the time.
  virtual bool IsSolved(int32_t time) = 0;
  // Brings the solution up to date for the time.
  virtual void Solve(int32_t time) = 0;
};
