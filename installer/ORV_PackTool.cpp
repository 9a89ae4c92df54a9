/*
 * Runs the packing command from its arguments to the written file. The arguments are parsed and
 * checked first, then the output is compared with each input, and only then does one of two
 * writers run: WriteIni lists the sources without reading them, and WriteArchive gathers the whole
 * archive in memory before it writes. Helpers hand their reason up in a string, and the exit code
 * 1 goes with a message on standard error.
 */
#include "installer/ORV_PackTool.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "installer/ORV_Archive.h"
#include "installer/ORV_ArchiveWriter.h"
#include "installer/ORV_EntrySpec.h"
#include "installer/ORV_InstallPath.h"
#include "platform/Orv_PrivateProfile.h"
#include "platform/Orv_ReplaceFile.h"
#include "platform/Orv_SameFile.h"
#include "platform/Orv_WriteTarget.h"

namespace {

const char* const kUsage =
    "usage: orvane-pack [--program PROGRAM | --ini] -o OUTPUT ENTRY...\n"
    "  --program PROGRAM  pad PROGRAM to 102400 bytes and append the entries' records\n"
    "                     (without it: the records alone, a loose setup.arch)\n"
    "  --ini              write a setup.ini listing the entries as loose files\n"
    "  ENTRY              flags:source:destination, e.g. 0:readme.txt:%p/orvane/readme.txt\n";

struct PackOptions {
  std::string program, output;
  bool ini = false;
  std::vector<ORV_EntrySpec> entries;
};

// Returns the exit code, so that a caller can report and leave in one statement.
int Refuse(const std::string& text) {
  std::fprintf(stderr, "orvane-pack: %s\n", text.c_str());
  return 1;
}

// The options, or false with why.
bool ParseOptions(int argc, const char* const* argv, PackOptions& options, std::string& why) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Checked before ++i reads the next argument. Whatever follows is taken as the name, so "-o
    // --ini" names an output called "--ini".
    if ((arg == "--program" || arg == "-o") && i + 1 >= argc) {
      why = arg + " needs a file name";
      return false;
    }
    if (arg == "--program") {
      options.program = argv[++i];
    } else if (arg == "-o") {
      options.output = argv[++i];
    } else if (arg == "--ini") {
      options.ini = true;
    } else if (!arg.empty() && arg[0] == '-') {
      why = "unknown option " + arg;
      return false;
    } else {
      ORV_EntrySpec spec;
      std::string path;
      if (!Orv_ParseEntrySpec(arg, spec, &why)) return false;
      // A trial expansion against "/" finds a refused template before any source is read. The path
      // is dropped, since the real folder is known only when setup runs.
      if (!Orv_ExpandDestination(spec.destination, "/", path, &why)) return false;
      options.entries.push_back(spec);
    }
  }
  // Failures in the loop have returned already, so why is still empty here, and the first rule
  // broken fills it.
  if (options.output.empty())
    why = "no output file given (-o)";
  else if (options.ini && !options.program.empty())
    why = "--ini and --program do not go together";
  else if (options.entries.empty())
    why = "no entries given";
  return why.empty();
}

// Uses the archive's own reader, giving it an entry in which only the name is set, to the path.
bool ReadWhole(const std::string& path, std::vector<unsigned char>& data, std::string& why) {
  ORV_Archive reader;
  ORV_ArchiveEntry loose;
  loose.m_Name = path;
  return reader.ReadEntry(loose, data, &why);
}

int WriteIni(const PackOptions& options) {
  ORV_ProfileDocument ini;
  for (size_t i = 0; i < options.entries.size(); ++i) {
    const ORV_EntrySpec& spec = options.entries[i];
    const std::string key = "File" + std::to_string(i);
    // Rebuilt from the parsed fields, not copied from the argument: "007:a:%p/b:rest" is listed as
    // "7:a:%p/b".
    const std::string value = std::to_string(spec.flags) + ":" + spec.source + ":" + spec.destination;
    if (i >= ORV_ARCHIVE_MAXINIFILES || !ini.Set("Setup", key.c_str(), value.c_str()))
      return Refuse("cannot list " + spec.source + " in " + options.output);
  }
  if (!ini.Save(options.output.c_str())) return Refuse("cannot write " + options.output);
  return 0;
}

int WriteArchive(const PackOptions& options) {
  std::vector<unsigned char> archive;
  std::string why;
  // Padding has to come before the first record, so that the records begin at ORV_ARCHIVE_OFFSET.
  // Without a program the vector is still empty and they begin at 0.
  if (!options.program.empty() && (!ReadWhole(options.program, archive, why) || !Orv_PadProgram(archive, &why)))
    return Refuse(options.program + ": " + why);
  for (const ORV_EntrySpec& spec : options.entries) {
    std::vector<unsigned char> data;
    // The folder is taken off the source because a record refuses a name with a separator:
    // build/readme.txt is stored as readme.txt.
    if (!ReadWhole(spec.source, data, why) ||
        !Orv_AppendArchiveRecord(archive, Orv_BaseNameOf(spec.source), spec.destination, spec.flags, data, &why))
      return Refuse(why);
  }
  if (!Orv_ReplaceFile(options.output.c_str(), archive.data(), archive.size(), &why))
    return Refuse("cannot write " + options.output + ": " + why);
  // A program stays one: whoever may read it may run it.
  struct stat info;
  const std::string written = Orv_ResolveWriteTarget(options.output).path;
  // Each read bit is copied two places down, onto the execute bit of the same class: 0644 gives
  // 0444 >> 2 = 0111 and so 0755, while 0600 gives 0700.
  if (!options.program.empty() && stat(written.c_str(), &info) == 0 &&
      chmod(written.c_str(), info.st_mode | ((info.st_mode & 0444) >> 2)) != 0)
    return Refuse("cannot make " + options.output + " executable");
  return 0;
}

}  // namespace

int Orv_PackMain(int argc, const char* const* argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  PackOptions options;
  std::string why;
  if (!ParseOptions(argc, argv, options, why)) {
    std::fprintf(stderr, "orvane-pack: %s\n%s", why.c_str(), kUsage);
    return 1;
  }
  std::vector<std::string> inputs;
  if (!options.program.empty()) inputs.push_back(options.program);
  for (const ORV_EntrySpec& spec : options.entries) inputs.push_back(spec.source);
  // Both writers replace the output, so it must not be one of the files the entries or the program
  // come from.
  for (const std::string& input : inputs)
    if (Orv_SameFile(input, options.output)) return Refuse("the output " + options.output + " is the input " + input);
  return options.ini ? WriteIni(options) : WriteArchive(options);
}
