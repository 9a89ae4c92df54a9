#pragma once
// ORV_FaceRefList: the faces a ray query skips.
//
// Contract: a linked list of ORV_FaceRef values; SkipFace tells whether a face
// is listed, an entry with face ORV_FACEREF_ALLFACES (or a query for it)
// matching every face of its object.

#include "foundation/ORV_FaceRef.h"
#include "foundation/ORV_LinkedList.h"

class ORV_FaceRefList : public ORV_LinkedList<ORV_FaceRef> {
 public:
  ~ORV_FaceRefList() override;

  // True when an entry has ref's object and either side's face is
  // ORV_FACEREF_ALLFACES or the faces are equal. Walks with the cursor.
  bool SkipFace(const ORV_FaceRef& ref);
};
