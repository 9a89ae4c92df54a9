#pragma once
// Where the program (or the Python module, which carries the same code) finds
// what it ships: the presets file and the OrvTools plug-in. Three layouts:
// - the build tree: orvane.cfg beside the program, the plug-in where the
//   build put it (only while the code runs from inside the build folder);
// - an installed tree: the plug-in in lib/orvane/plugins and the presets in
//   share/orvane below the prefix the program or module is installed in;
// - a plain folder: both beside the program (the plug-in also in plugins/).

#include <string>
#include <vector>

// The folder of the file that holds this code: the program, or the Python
// module when it is loaded into python3. Empty when it cannot be told.
std::string Orv_AppCodeFolder();

// The folder whose orvane.cfg holds the presets (the first of the places
// above that has one; the code folder when none has).
std::string Orv_AppPresetsFolder();

// The places to look for the OrvTools plug-in, in order.
std::vector<std::string> Orv_AppShellPlaces();
