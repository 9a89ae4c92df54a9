/*
 * Searches a list of face references linearly for one that covers a given face.
 */
#include "foundation/ORV_FaceRefList.h"

ORV_FaceRefList::~ORV_FaceRefList() = default;

bool ORV_FaceRefList::SkipFace(const ORV_FaceRef& ref) {
  for (const ORV_FaceRef* entry = First(); entry; entry = Next()) {
    if (entry->m_Object != ref.m_Object) continue;
    // The wildcard works from either side: a ref to all faces matches any entry of its object.
    if (entry->m_Face == ORV_FaceRef::ORV_FACEREF_ALLFACES || ref.m_Face == ORV_FaceRef::ORV_FACEREF_ALLFACES ||
        entry->m_Face == ref.m_Face)
      return true;
  }
  return false;
}
