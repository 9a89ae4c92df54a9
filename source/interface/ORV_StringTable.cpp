#include "interface/ORV_StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
  int id;
  const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {1559, "Enable/Disable Orvane Tools"},
    {1561, "Apply Gamma Correction To Output Illumination?"},
    {1563, "Calculate Specular (Caustic) Surfaces?"},
    {1564, "Add Ambient Energy To Output Illumination?"},
    {1565, "Normalize Output Illumination?"},
    {1570, "Maximum Number Of Steps To Calculate"},
    {1585, "Parameter Change"},
    {1601, "Max Illumination Gradient An Element Can Have Before It Is Subdivided."},
    {1604, "Render Wireframe Over Objects"},
    {1605, "Render Unsent Surface Energy?"},
    {1606, "Render Method For Elements Facing Forward"},
    {1611, "Stop Orvane Calculations"},
    {1619, "Enable Meshing"},
};

}  // namespace

const char* Orv_LoadString(int stringId) {
  const Entry* end = std::end(kStrings);
  const Entry* found =
      std::lower_bound(std::begin(kStrings), end, stringId, [](const Entry& e, int id) { return e.id < id; });
  return found != end && found->id == stringId ? found->text : nullptr;
}
