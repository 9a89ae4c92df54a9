/*
 * Makes render meshes by converting an object to triangles and copying the result, and creates new
 * triangle objects.
 */
#include "host/GeomObject.h"

#include "host/TriObject.h"

Mesh* GeomObject::GetRenderMesh(TimeValue t, INode*, View&, bool& needDelete) {
  needDelete = false;
  if (!CanConvertToType(triObjectClassID)) return nullptr;
  Object* o = ConvertToType(t, triObjectClassID);
  if (!o) return nullptr;
  auto* tri = static_cast<TriObject*>(o);
  Mesh* copy = new Mesh(tri->mesh);
  // Conversion may return this very object, which must survive; a temporary is released only after
  // its mesh is copied.
  if (o != this) o->MaybeAutoDelete();
  needDelete = true;
  return copy;
}

TriObject* CreateNewTriObject() { return new TriObject; }
