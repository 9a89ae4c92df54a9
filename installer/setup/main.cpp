// orvane-setup: the setup program (ORV_SetupProgram.h). The program itself is
// kept small: the archive it carries begins at a fixed offset of its file.

#include "installer/setup/ORV_SetupProgram.h"

int main(int argc, char** argv) { return Orv_SetupMain(argc, argv); }
