#pragma once
// Loading plug-ins: shared libraries (.so) from the host's plug-in directory
// and from the directories and files that "plugin.ini" in the installation
// directory lists (section [Directories]: name=directory; section [Plugins]:
// name=file; relative paths are taken from the installation directory).
// Each library is opened with dlopen, checked for the plug-in entry points
// and API version, and its class descriptors go to the ClassDirectory.
// Libraries stay loaded for the life of the process. A file that others may
// write to is refused, since loading it would run whatever anyone put there.

#include <string>
#include <vector>

class PluginManager {
 public:
  static PluginManager& Instance();

  // Loads one library; false with the reason when it is not a usable plug-in.
  // Loading the same file twice is a no-op that succeeds.
  bool LoadPlugin(const std::string& path, std::string& error);
  // Loads every .so of dir in name order; returns the number loaded and adds
  // one message per failure.
  int LoadPluginDirectory(const std::string& dir, std::vector<std::string>& errors);
  // The host's start-up: the plug-in directory, then plugin.ini's entries.
  int LoadAll(std::vector<std::string>& errors);

  int NumPlugins() const { return int(m_Plugins.size()); }
  const std::string& PluginPath(int i) const { return m_Plugins[size_t(i)].path; }
  const std::string& PluginDescription(int i) const { return m_Plugins[size_t(i)].description; }

 private:
  struct Plugin {
    std::string path;
    std::string description;
    void* handle;
  };
  std::vector<Plugin> m_Plugins;
};
