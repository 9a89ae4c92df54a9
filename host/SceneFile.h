#pragma once
// The host's own scene file (.orvscene): the scene's settings (time, frame
// rate, ranges, render time range, units), every node (name, place in the
// tree, transform keys, object offset, display state, wire colour), the
// objects, materials, maps and modifiers the nodes use (shared ones once,
// each by its class identity and its own Save data, so plug-in classes travel
// too), the production renderer with its own Save data, and the named
// selection sets. All of it is chunks (ChunkWriter). Plug-ins hear
// NOTIFY_FILE_PRE_SAVE before a save and NOTIFY_FILE_PRE_OPEN before a load.
//
// Loading builds the whole scene aside and only then replaces the current
// one; a missing, damaged or foreign file, or a class the host does not know,
// gives false and a message and leaves the current scene as it was. Saving
// replaces an earlier file only once the new one is complete.

#include <string>

class Interface;

bool SaveSceneFile(const std::string& path, Interface* ip, std::string& error);
bool LoadSceneFile(const std::string& path, Interface* ip, std::string& error);
