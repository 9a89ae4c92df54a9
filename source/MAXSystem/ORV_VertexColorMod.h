#pragma once
// ORV_VertexColorMod: the object-space modifier through which the solution
// reaches the scene's meshes as vertex colours. It stores one colour per mesh
// vertex (host vertex order) and, when the host evaluates the stack, gives
// the mesh a vertex-colour channel with those colours (white for vertices
// beyond the table; nothing while the table is empty).
//
// Contract: the host owns the modifier through its references (derived
// objects hold it). The class is registered with the host through its class
// descriptor (Orv_GetVertexColorClassDesc); it is not offered in the host's
// modifier list. Its scene-file data is chunk 0x120 after the host's own
// modifier data: a 32-bit colour count n, then n colours of three floats.

#include <cstdint>

#include "foundation/ORV_Table.h"
#include "host/Class_ID.h"
#include "host/Color.h"
#include "host/Interval.h"
#include "host/Modifier.h"
#include "platform/Orv_DialogPage.h"

class ClassDesc;
class INode;
class ORV_Instance;

inline const Class_ID ORV_VERTEXCOLORMODCLASSID(0x53f82933, 0x192250a5);
// The scene-file chunk of the colours.
inline constexpr uint16_t ORV_VERTEXCOLOR_CHUNK = 0x120;

class ORV_VertexColorMod : public Modifier {
 public:
  // create: made as a new modifier (not filled from a scene file).
  explicit ORV_VertexColorMod(bool create = true);

  // Empties the colours and makes their validity empty.
  void ResetColorTab();

  Class_ID ClassID() override { return ORV_VERTEXCOLORMODCLASSID; }
  const char* GetObjectName() override { return "Orvane Vertex Color"; }
  Class_ID InputType() override { return triObjectClassID; }
  uint32_t ChannelsUsed() override { return 0x81; }
  uint32_t ChannelsChanged() override { return 0x81; }
  Interval LocalValidity(TimeValue) override { return m_Validity; }
  void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) override;

  // Edited in the command panel: one rollup (dialog 102) that says the
  // system's rollups hold every control.
  void BeginEditParams(Interface* ip, uint32_t flags, ReferenceTarget* prev) override;
  void EndEditParams(Interface* ip, uint32_t flags, ReferenceTarget* next) override;
  ORV_DialogPage* GetRollup() const { return m_Rollup; }

  // A new modifier with a copy of the colours and their validity.
  ORV_VertexColorMod* Clone() const;
  IOResult Save(ISave* isave) override;
  // Forgets the colours, then reads chunk 0x120. A chunk whose count does not
  // match its size, or is negative, leaves the table empty and fails.
  IOResult Load(ILoad* iload) override;

  ORV_Table<Color> m_Colors;
  Interval m_Validity = NEVER();
  bool m_Created = true;  // the flag given at construction

 private:
  ORV_DialogPage* m_Rollup = nullptr;  // while the modifier is edited
};

// The one class descriptor of the modifier.
ClassDesc* Orv_GetVertexColorClassDesc();

// The vertex-colour modifier of node's stack: the first one found walking
// from the top through each derived object's modifiers in index order, or null.
ORV_VertexColorMod* Orv_FindVertexColorMod(INode* node);
// Takes every vertex-colour modifier out of node's derived objects; a derived
// object left without modifiers hands its holders over to the object below
// and goes away.
void Orv_RemoveVertexColorMods(INode* node);
// Removes the modifiers from every node of the scene that shares one with
// another node, so that each can get a modifier of its own.
void Orv_UnshareVertexColorMods();
// Steps of UpdateVertexColors for one node that matches instance: finds the
// node's modifier or puts a new one on top of its stack, sizes the colours to
// the node's mesh at t and sets, for every face of both the mesh and the
// instance, each corner's colour to the adjusted exitance of the patch's
// corner vertex (the last face wins at shared vertices); then tells the
// modifier's dependents. False when the node has no triangle mesh.
bool Orv_WriteVertexColors(TimeValue t, INode* node, const ORV_Instance& instance);
