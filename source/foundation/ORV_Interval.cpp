#include "foundation/ORV_Interval.h"
