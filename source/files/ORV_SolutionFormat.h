#pragma once
// Constants of the solution file (.ORV): the versions read and written, the
// block tags, the staging buffer of the writer, and the file type shown in
// file dialogs.

#include <cstdint>

// Every file written has this version; files of the versions from oldest to
// newest are read.
inline constexpr uint32_t ORV_SOLUTION_VERSION = 117;
inline constexpr uint32_t ORV_SOLUTION_OLDEST = 113;
// Versions that added a field or block.
inline constexpr uint32_t ORV_SOLUTION_VIEW = 114;         // the "VIEW" block
inline constexpr uint32_t ORV_SOLUTION_PROGRESS = 115;     // "SYSX" and the environment's statistics
inline constexpr uint32_t ORV_SOLUTION_SMOOTHGROUP = 116;  // the surface's smoothing group
inline constexpr uint32_t ORV_SOLUTION_VERTEXCOLOR = 117;  // vertex colours; no discarded colours

inline constexpr int32_t ORV_SOLUTION_BUFFERSIZE = 100000;

inline constexpr const char* ORV_SOLUTION_HEADER = "OHDR";
inline constexpr const char* ORV_SOLUTION_SETTINGS = "OSYS";
inline constexpr const char* ORV_SOLUTION_VIEWBLOCK = "VIEW";
inline constexpr const char* ORV_SOLUTION_PROGRESSBLOCK = "SYSX";
inline constexpr const char* ORV_SOLUTION_ENVIRONMENT = "OENV";

inline constexpr const char* ORV_SOLUTION_DESCRIPTION = "Orvane Environment (*.ORV)";
inline constexpr const char* ORV_SOLUTION_PATTERN = "*.ORV";
inline constexpr const char* ORV_SOLUTION_WORKERNAME = "ORV Environment";
