#pragma once
// ORV_RollupHost: what a module's rollup needs of the layers above it: a page
// of the host's command panel built from one of the library's dialog
// templates, the system's list of repainted dialogs, and the way every
// rollup treats a spinner (an undoable step of the host's undo record). The
// user interface implements it (interface/ORV_RollupHostImpl.cpp), so the
// modules name no class of the layers above them.

#include <functional>
#include <memory>

#include "platform/Orv_DialogPage.h"

class ORV_System;

class ORV_RollupHost {
 public:
  virtual ~ORV_RollupHost() = default;
  // Adds the rollup of template dialogId under title (open); its handler
  // gets Init before this returns. Null without a command panel or template.
  virtual ORV_DialogPage* AddRollup(int dialogId, const char* title, ORV_DialogPageHandler handler) = 0;
  // Deletes a rollup AddRollup made; its handler gets Destroy.
  virtual void DeleteRollup(ORV_DialogPage* page) = 0;
  // Adds the page to (or removes it from) the dialogs UpdateDialogs repaints.
  virtual void RegisterDialog(ORV_DialogPage& page, bool add) = 0;
  virtual void UpdateDialogs() = 0;
  // A spinner's Command as every rollup handles it: a button-down or a first
  // change opens a hold, a change writes the spinner's value with set and
  // records it, a button-up or Return closes the hold; the spinner then shows
  // get() again (a refused value springs back).
  virtual void SpinnerMessage(ORV_DialogPage& page, const ORV_DialogMessage& message,
                              const std::function<double()>& get, const std::function<void(double)>& set) = 0;
};

// The rollup services of system (null: the shared system).
std::unique_ptr<ORV_RollupHost> Orv_CreateRollupHost(ORV_System* system);
