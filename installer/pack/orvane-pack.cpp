// orvane-pack: the packing tool of the setup archive (ORV_PackTool.h).

#include "installer/ORV_PackTool.h"

int main(int argc, char** argv) { return Orv_PackMain(argc, argv); }
