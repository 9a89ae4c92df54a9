#pragma once
// Host notifications: plug-ins register a callback for a notification code and
// the host calls every registered callback, in registration order, when that
// event happens.

constexpr int NOTIFY_SYSTEM_PRE_RESET = 1;
constexpr int NOTIFY_SYSTEM_POST_RESET = 2;
constexpr int NOTIFY_PRE_RENDER = 10;
constexpr int NOTIFY_POST_RENDER = 11;
constexpr int NOTIFY_SCENE_ADDED_NODE = 20;
constexpr int NOTIFY_SCENE_PRE_DELETED_NODE = 21;
// A node of the scene was renamed; the call parameter is a NodeNameChange.
constexpr int NOTIFY_NODE_RENAMED = 30;
// A scene file is about to be written; no call parameter.
constexpr int NOTIFY_FILE_PRE_SAVE = 40;
// A scene file is about to be read; no call parameter.
constexpr int NOTIFY_FILE_PRE_OPEN = 41;

struct NotifyInfo {
  int intcode = 0;
  void* callParam = nullptr;
};

struct NodeNameChange {
  const char* oldName;
  const char* newName;
};

typedef void (*NOTIFYPROC)(void* param, NotifyInfo* info);

// False when that (proc, param, code) is registered already or proc is null.
bool RegisterNotification(NOTIFYPROC proc, void* param, int code);
// False when it was not registered.
bool UnRegisterNotification(NOTIFYPROC proc, void* param, int code);
void BroadcastNotification(int code, void* callParam = nullptr);
