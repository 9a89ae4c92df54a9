/*
 * Holds the single definition of the pool behind new ORV_FaceRef objects.
 */
#include "foundation/ORV_FaceRef.h"

ORV_POOLED_CLASS_POOL(ORV_FaceRef);
