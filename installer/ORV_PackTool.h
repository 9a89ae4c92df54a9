#pragma once
// orvane-pack: builds what the setup program installs from.
//
//   orvane-pack --program PROGRAM -o OUTPUT ENTRY...   the program padded to
//       102400 bytes with the records of the entries appended
//   orvane-pack -o setup.arch ENTRY...                  the records alone, the
//       loose archive read from offset 0
//   orvane-pack --ini -o setup.ini ENTRY...             the Setup section that
//       lists the entries as loose files
//
// Each ENTRY is flags:source:destination (ORV_EntrySpec.h), for example
// 0:build/readme.txt:%p/orvane/readme.txt. The output is written whole or
// not at all and never over the program or a source. Returns the exit code:
// 0 on success, 1 with a message on standard error otherwise.

int Orv_PackMain(int argc, const char* const* argv);
