/*
 * The overrides that stand for actions turn each request into one text line, the method name plus
 * some of the numbers or flags it was given, and push it onto a shared list through Record. Simple
 * getters such as GetSystemTime answer from a field or a constant and leave no line. Tests set the
 * public fields first, let the system run, then read the list with Calls or Count. One mutex
 * guards the list, so it can be read while another thread is still recording; the public fields
 * have no such guard.
 */
#pragma once
// A host interface for tests: records every call with its arguments, in order,
// and answers from settable fields. Tells a flag when it is deleted.

#include <mutex>
#include <string>
#include <vector>

#include "system/ORV_HostInterface.h"

class ORV_RecordingHost : public ORV_HostInterface {
 public:
  explicit ORV_RecordingHost(bool* deleted = nullptr) : m_Deleted(deleted) {}
  ~ORV_RecordingHost() override {
    // The flag belongs to the test and must outlive this host, since it is written during
    // destruction. A null pointer turns the report off.
    if (m_Deleted) *m_Deleted = true;
  }

  float ConvertSystemMetric(float value) override {
    Record("ConvertSystemMetric");
    // Doubling lets a test tell a converted length from a raw one: 3 comes back as 6. Zero stays
    // zero.
    return value * 2.0f;
  }
  // Record returns nothing, so the comma operator runs it first and then yields true as the
  // result.
  bool PrepareEnvironment() override { return Record("PrepareEnvironment"), true; }
  void AddStandardLights() override { Record("AddStandardLights"); }
  uint8_t ValidateEnvironment(int32_t time) override {
    Record("ValidateEnvironment " + std::to_string(time));
    return m_Validate;
  }
  ORV_WindowHandle GetRootWindow() override { return m_Root; }
  void SetupGlobalIllumLight() override { Record("SetupGlobalIllumLight"); }
  void RemoveGlobalIllumLight() override { Record("RemoveGlobalIllumLight"); }
  bool RenderBegin(int32_t time) override {
    Record("RenderBegin " + std::to_string(time));
    return m_RenderBeginResult;
  }
  void RenderEnd(int32_t time) override { Record("RenderEnd " + std::to_string(time)); }
  void FrameBegin(int32_t time, const RendContext* rc, RenderGlobalContext* rgc) override {
    Record("FrameBegin " + std::to_string(time));
    // The pointers are kept as given, so they are good only while the caller's contexts live. A
    // later frame overwrites them.
    m_LastRendContext = rc;
    m_LastGlobalContext = rgc;
  }
  void UpdateSystemView(int32_t width, int32_t height) override {
    Record("UpdateSystemView " + std::to_string(width) + " " + std::to_string(height));
  }
  void SystemRegisterDialog(ORV_WindowHandle) override { Record("SystemRegisterDialog"); }
  void SystemUnRegisterDialog(ORV_WindowHandle) override { Record("SystemUnRegisterDialog"); }
  void DisableKeyboardShortcuts() override { Record("DisableKeyboardShortcuts"); }
  void EnableKeyboardShortcuts() override { Record("EnableKeyboardShortcuts"); }
  int32_t GetSystemTime() override { return m_Time; }
  int32_t GetTicksPerFrame() override { return m_TicksPerFrame; }
  void RemoveAllVertexColors() override { Record("RemoveAllVertexColors"); }
  bool UpdateVertexColors(int32_t time, bool requested) override {
    Record("UpdateVertexColors " + std::to_string(time) + (requested ? " requested" : " automatic"));
    return true;
  }
  bool DispatchMessages() override { return Record("DispatchMessages"), true; }
  ORV_String GetConfigureFileName() override { return ORV_String("orvane.cfg"); }
  void FixObjectNames(bool) override { Record("FixObjectNames"); }
  bool CheckObjectNames(bool) override { return Record("CheckObjectNames"), false; }
  void GetObjectReferences(int32_t, ORV_Table<ORV_ObjectRef*>&, ORV_BoundBox&, ORV_Interval&) override {
    Record("GetObjectReferences");
  }

  std::vector<std::string> Calls() {
    // The copy is made under the lock, so the caller can walk it freely while new calls arrive.
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Calls;
  }
  // How many recorded calls start with prefix.
  int Count(const std::string& prefix) {
    std::lock_guard<std::mutex> guard(m_Lock);
    int n = 0;
    // A position of 0 means the call starts with the prefix. "FrameBegin 1" therefore also counts
    // "FrameBegin 10", and an empty prefix counts the whole list.
    for (const std::string& call : m_Calls)
      if (call.rfind(prefix, 0) == 0) ++n;
    return n;
  }
  void ClearCalls() {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Calls.clear();
  }

  bool m_RenderBeginResult = true;
  uint8_t m_Validate = 0;
  int32_t m_Time = 0;
  int32_t m_TicksPerFrame = 160;
  ORV_WindowHandle m_Root = reinterpret_cast<ORV_WindowHandle>(0x5150);
  const RendContext* m_LastRendContext = nullptr;
  RenderGlobalContext* m_LastGlobalContext = nullptr;

 private:
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Calls.push_back(call);
  }
  bool* m_Deleted;
  std::mutex m_Lock;
  std::vector<std::string> m_Calls;
};
