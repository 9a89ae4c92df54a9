#pragma once
// orvane-setup, the setup program: installs the files it carries (appended
// to its own file, or the loose setup.arch in the working folder and
// setup.ini beside the program) into the host application's installation
// folder.
//
//   orvane-setup                         the pages as windows (needs a display)
//   orvane-setup --unattended --dest DIR [--accept-license] [--release 2|3] [--yes]
//                                        the pages answered without windows
//   orvane-setup --screenshots OUT --dest DIR [...]
//                                        the windows, answered as unattended,
//                                        each page's screen saved into OUT
//
// Unattended, questions are printed on standard error with their default
// answer (No for replacing an existing file, Yes for going on with a folder
// that does not exist yet), or Yes with --yes. The exit code is 0 when every
// file was installed, 1 when the setup stopped or a file was not installed
// (each named on standard error), 2 for a wrong option or an unreadable
// archive.

int Orv_SetupMain(int argc, char** argv);
