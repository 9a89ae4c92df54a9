#pragma once
// Loading plug-ins: shared libraries (.so) from the host's plug-in directory
// and from the directories and files that "plugin.ini" in the installation
// directory lists (section [Directories]: name=directory; section [Plugins]:
// name=file; relative paths are taken from the installation directory and may
// use \ or /). In plugin.ini the names are only labels, section names are
// case-insensitive, lines starting with ; or # are comments, empty values and
// other sections (such as [Help]) are ignored.
// Each library is opened with dlopen, checked for the plug-in entry points
// and API version, and its class descriptors go to the ClassDirectory.
// Libraries stay loaded for the life of the process. A file that others may
// write to is refused, since loading it would run whatever anyone put there.
// A library that cannot be opened, lacks an entry point, was built for another
// API version, reports an impossible class count or throws from an entry
// point is closed again and skipped with a message. Descriptors it offers that
// are null, have no class name or repeat a known identity are skipped with a
// warning; its other classes are registered. (Code that crashes while the
// library initialises cannot be caught.)

#include <string>
#include <vector>

class PluginManager {
 public:
  static PluginManager& Instance();

  // Loads one library; false with the reason when it is not a usable plug-in.
  // Loading the same file twice is a no-op that succeeds. Skipped descriptors
  // add a message to warnings when given.
  bool LoadPlugin(const std::string& path, std::string& error, std::vector<std::string>* warnings = nullptr);
  // Loads every .so of dir in name order; returns the number loaded and adds
  // one message to errors per plug-in not loaded (and one when the directory
  // cannot be read), and one to warnings, when given, per skipped descriptor.
  int LoadPluginDirectory(const std::string& dir, std::vector<std::string>& errors,
                          std::vector<std::string>* warnings = nullptr);
  // The host's start-up: the plug-in directory, then plugin.ini's entries.
  int LoadAll(std::vector<std::string>& errors, std::vector<std::string>* warnings = nullptr);

  int NumPlugins() const { return int(m_Plugins.size()); }
  // Empty for an index out of range.
  const std::string& PluginPath(int i) const { return InRange(i) ? m_Plugins[size_t(i)].path : m_None; }
  const std::string& PluginDescription(int i) const { return InRange(i) ? m_Plugins[size_t(i)].description : m_None; }

 private:
  struct Plugin {
    std::string path;
    std::string description;
    void* handle;
  };
  bool InRange(int i) const { return i >= 0 && i < NumPlugins(); }
  std::vector<Plugin> m_Plugins;
  const std::string m_None;
};
