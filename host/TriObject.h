#pragma once
// The triangle-mesh object: geometry held as a Mesh. Every other geometry
// converts to it; it converts to itself.

#include "host/GeomObject.h"
#include "host/Mesh.h"

class TriObject : public GeomObject {
 public:
  Class_ID ClassID() override { return triObjectClassID; }
  const char* GetObjectName() override { return "Mesh"; }
  int CanConvertToType(Class_ID cid) override { return cid == triObjectClassID ? 1 : 0; }
  Object* ConvertToType(TimeValue, Class_ID cid) override { return cid == triObjectClassID ? this : nullptr; }
  // The object's own mesh; the caller must not delete it.
  Mesh* GetRenderMesh(TimeValue, INode*, View&, bool& needDelete) override {
    needDelete = false;
    return &mesh;
  }
  Mesh& GetMesh() { return mesh; }
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  Mesh mesh;
};

TriObject* CreateNewTriObject();
