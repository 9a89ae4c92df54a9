/*
 * Maps numeric string ids to fixed texts, such as rollup titles, button texts and the names of
 * undo steps. The texts sit in one constant array and are found by binary search, so a new entry
 * has to go in at its place in the order. Ids may have gaps; an id that is not there gives null,
 * which a caller that builds a std::string from the result must rule out.
 */
#include "interface/ORV_StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// A plain aggregate, so the table can be constexpr and needs no work at start-up.
struct Entry {
  // The search key; of two entries with the same id the second would be unreachable.
  int id;
  const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {1550, "Component Settings"},
    {1551, "Global Meshing Options"},
    {1552, "System Settings"},
    {1553, "System Controls"},
    {1556, "Saved Presets"},
    {1557, "Load The Chosen Presets"},
    {1558, "Save The Settings As Presets"},
    {1559, "Enable/Disable Orvane Tools"},
    {1560, "Stop At This Completion?"},
    {1561, "Apply Gamma Correction To Output Illumination?"},
    {1562, "Update The Preview Every Few Steps?"},
    {1563, "Calculate Specular (Caustic) Surfaces?"},
    {1564, "Add Ambient Energy To Output Illumination?"},
    {1565, "Normalize Output Illumination?"},
    {1566, "Update Vertex Colors After Every Render?"},
    {1567, "Leave Particle Systems Out Of The Calculation?"},
    {1569, "Objects Left Out Of (Or Alone In) The Calculation"},
    {1570, "Maximum Number Of Steps To Calculate"},
    {1571, "Percentage Of The Light To Distribute"},
    {1572, "Gamma Of The Output Illumination"},
    {1573, "Steps Between Preview Updates"},
    {1574, "Most Bounces Of A Specular Ray"},
    {1575, "Rays Cast From Each Specular Surface"},
    {1576, "Read The Solution From A File?"},
    {1577, "Choose The File To Import"},
    {1578, "Write The Solution To A File?"},
    {1579, "Choose The File To Export"},
    {1580, "Shoot From The Priority List First?"},
    {1581, "Objects That Shoot First"},
    {1582, "Shoot Only From The Priority List?"},
    {1583, "Distribute Light Straight From The Sources?"},
    {1584, "Distribute Light Reflected By Surfaces?"},
    {1585, "Parameter Change"},
    {1586, "Go On From The Current Solution"},
    {1587, "Show Or Hide The Floating Panel"},
    {1588, "Delete The Solution And Its Mesh"},
    {1589, "Delete The Solution, Keep The Mesh"},
    {1590, "Load A Solution From A File"},
    {1591, "Save The Solution To A File"},
    {1592, "Put The Solution Into Vertex Colors"},
    {1593, "Show The System Log"},
    {1594, "About Orvane"},
    {1595, "Subdivide Surfaces Before And During The Calculation?"},
    {1596, "Subdivide Every Element A Few Times First?"},
    {1597, "Rounds Of Subdivision Before The First Step"},
    {1598, "Subdivide Elements Larger Than An Area?"},
    {1599, "Largest Element Area"},
    {1600, "Subdivide Where The Illumination Changes Fast?"},
    {1601, "Max Illumination Gradient An Element Can Have Before It Is Subdivided."},
    {1602, "Smallest Element Area"},
    {1603, "Mark The Shooting Patch In The Preview?"},
    {1604, "Render Wireframe Over Objects"},
    {1605, "Render Unsent Surface Energy?"},
    {1606, "Render Method For Elements Facing Forward"},
    {1607, "Render Method For Elements Facing Backward"},
    {1609, "How Light Is Distributed"},
    {1610, "How Rays Find Surfaces"},
    {1611, "Stop Orvane Calculations"},
    {1612, "Global Include..."},
    {1613, "Global Exclude..."},
    {1619, "Enable Meshing"},
    {1620, "None"},
    {1621, "Inverse"},
    {1622, "Inverse Square"},
    {1623, "How Specular Light Fades With Distance"},
    {1624, "Trace Only Light Straight From The Sources?"},
    {1625, "Subdivide Only For Direct Illumination?"},
    {1626, "Check The Geometry Before The Calculation?"},
    {1627, "Enable/Disable Radiosity"},
};

}  // namespace

// The result points at a string literal, so it stays valid for the whole run and must not be
// freed.
const char* Orv_LoadString(int stringId) {
  const Entry* end = std::end(kStrings);
  // Finds the first entry whose id is not below the one asked for; an entry out of order could be
  // missed or hide others.
  const Entry* found =
      std::lower_bound(std::begin(kStrings), end, stringId, [](const Entry& e, int id) { return e.id < id; });
  // In a gap the search stops at the next higher id, so the id is compared again: 1568 stops at
  // 1569 and gives null, while 1585 gives "Parameter Change". 1628 runs to the end, which must be
  // tested before it is dereferenced.
  return found != end && found->id == stringId ? found->text : nullptr;
}
