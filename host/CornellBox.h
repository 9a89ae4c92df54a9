#pragma once
// The classic Cornell box, built into the host scene without any file: a
// room 556 x 548.8 x 559.2 mm (open at the front) with a white floor, ceiling
// and back wall, a red left and a green right wall, a short and a tall white
// block, the square ceiling light as an emitting material, and a camera
// looking in through the open side. Coordinates are those of the published
// measurements turned to the host's Z-up (depth along +y, height along +z,
// x mirrored to keep the handedness); the system unit becomes the millimetre.
//
// The emitting material is a standard material whose self-illumination colour
// carries the emission. An installed material converter (MaterialConversion.h)
// may replace the box's materials once they are made.

class Interface;
class INode;

struct CornellBoxNodes {
  INode* floor = nullptr;
  INode* ceiling = nullptr;
  INode* backWall = nullptr;
  INode* leftWall = nullptr;   // red
  INode* rightWall = nullptr;  // green
  INode* shortBlock = nullptr;
  INode* tallBlock = nullptr;
  INode* light = nullptr;
  INode* camera = nullptr;
};

// The built-in fly-through: the camera turns 8 degrees to one side by
// frame 40, to the other by frame 80 and back by frame 119, rising 40 mm
// by frame 60 and sinking again; frame 0 is the published view. The
// animation range becomes frames 0 to 119.
void AddCornellFlyThrough(Interface* ip, INode* camera);

// Adds the box to the scene (names made unique), with the fly-through on its
// camera, and points the active viewport through the camera. Returns the
// nodes made.
CornellBoxNodes BuildCornellBox(Interface* ip);
