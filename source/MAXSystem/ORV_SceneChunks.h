#pragma once
// The system's chunks in the host's scene file: every setting that travels
// with a scene, its chunk identifier, how its value is stored and the order
// in which ORV_MAXInterface::Save writes them (the reader takes any order).
//
// Values are raw little-endian: int and float 4 bytes, a flag as 4 bytes
// (0 or 1) or as 1 byte, a byte. The file names are the host's C strings,
// the priority and exclusion lists the host's name lists (written only when
// they hold a name), and a module record is the module's class identifier
// and kind (4 bytes each) followed by what its SaveScene writes.
//
// A setting travels as one row of kSceneSettings; adding one is adding a
// row (its chunk identifier must be new).

#include <cstdint>

class ORV_System;

enum class ORV_SceneValue : uint8_t {
  Int,         // 32-bit signed
  Float,       // 32-bit IEEE
  Flag4,       // a flag widened to 32 bits
  Byte,        // one byte (a flag or a small number)
  ImportFile,  // C string
  ExportFile,  // C string
  PriorityList,
  GlobalExclude,
  SolverRecords,        // one chunk per registered solver module
  AccelRecords,         // one chunk per registered ray accelerator
  DistributionRecords,  // one chunk per registered distribution method
  AccelSelection,       // class identifier and kind of the selected module
  DistributionSelection,
};

struct ORV_SceneSetting {
  uint16_t m_Chunk;
  ORV_SceneValue m_Value;
  // The setting as the 32 bits the chunk holds (a float's bits); set is
  // null for a setting that is written and read but never applied.
  uint32_t (*m_Get)(const ORV_System&);
  void (*m_Set)(ORV_System&, uint32_t);
};

// Every chunk in writing order.
const ORV_SceneSetting* Orv_SceneSettings(int& count);
// The row of a chunk identifier, or null for one the system does not know.
const ORV_SceneSetting* Orv_FindSceneSetting(uint16_t chunk);
// Bytes of a fixed-size value; 0 for the other kinds.
uint32_t Orv_SceneValueSize(ORV_SceneValue value);
