// orvane: the command line of the Orvane global-illumination tools.
//
//   orvane render [SCENE] -o IMAGE    calculate and render (.png, .exr, .hdr)
//   orvane solve  [SCENE]             calculate; print the system log
//   orvane bake   [SCENE] -o FILE     calculate; write vertex colours (.glb, .gltf, .ply)
//   orvane log    [SCENE] --load FILE the system log of a stored solution
//   orvane script FILE.py [--scene S] run a Python script over the scene
//   orvane presets                    the presets of the presets file
//   orvane farm submit|status         frames of an animation on a Slurm cluster
//   orvane gui    [SCENE]             the desktop application
//
// Without a scene the built-in Cornell box is used. Exit code 0 on success;
// otherwise 1 with one line on standard error.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppNumberChecks.h"
#include "apps/orvane/ORV_FarmCommands.h"
#include "python/ORV_PyScript.h"

namespace {

// How every output option treats an existing file, in its help.
constexpr const char* kReplaces =
    "an existing file is replaced without a question once the new one is whole; a file the command reads is refused";

int Fail(const std::string& command, const std::string& error) {
  std::fprintf(stderr, "orvane%s%s: %s\n", command.empty() ? "" : " ", command.c_str(), error.c_str());
  return 1;
}

// Every command's options, filled in by parsing.
struct Options {
  ORV_AppCommonOptions common;
  ORV_SceneOptions scene;
  ORV_CalcOptions calc;
  ORV_ImageOptions image;
  ORV_ScriptOptions script;
  ORV_FarmSubmitOptions farmSubmit;
  ORV_FarmStatusOptions farmStatus;
};

// The commands, to tell which one the line gave.
struct Commands {
  CLI::App* render;
  CLI::App* solve;
  CLI::App* bake;
  CLI::App* log;
  CLI::App* script;
  CLI::App* presets;
  ORV_FarmCommandLine farm;
  CLI::App* gui;
};

Commands AddCommands(CLI::App& app, Options& options) {
  ORV_AppCommonOptions& common = options.common;
  ORV_SceneOptions& scene = options.scene;
  ORV_CalcOptions& calc = options.calc;
  ORV_ImageOptions& image = options.image;
  ORV_ScriptOptions& scriptOptions = options.script;
  Orv_AddCommonOptions(app, common);

  // A command with the scene argument, the common switches and, as asked,
  // an output file and the solution files.
  const auto command = [&](const char* name, const char* what, const char* output, bool load, bool save) {
    CLI::App* sub = app.add_subcommand(name, what);
    Orv_AddSceneArgument(*sub, scene);
    Orv_AddCommonOptions(*sub, common);
    if (output) sub->add_option("-o,--output", scene.output, std::string(output) + "; " + kReplaces)->required();
    if (load) sub->add_option("--load", scene.load, "Use this stored solution (.orv) instead of calculating");
    if (save) sub->add_option("--save", scene.save, std::string("Store the solution (.orv); ") + kReplaces);
    return sub;
  };
  CLI::App* render = command("render", "Calculate the solution and render an image (.png, .exr, .hdr)",
                             "Image file to write", true, true);
  Orv_AddCalcOptions(*render, calc);
  Orv_AddSetupOptions(*render, calc, scene);
  Orv_AddImageOptions(*render, image);
  Orv_AddFrameOptions(*render, image);
  Orv_AddWindowOption(*render, common);
  CLI::App* solve = command("solve", "Calculate the solution and print the system log", nullptr, false, true);
  Orv_AddCalcOptions(*solve, calc);
  Orv_AddWindowOption(*solve, common);
  Orv_AddSetupOptions(*solve, calc, scene);
  CLI::App* bake = command("bake", "Write the solution as vertex colours of the meshes (.glb, .gltf, .ply)",
                           "Scene file to write", true, true);
  Orv_AddCalcOptions(*bake, calc);
  Orv_AddSetupOptions(*bake, calc, scene);
  bake->add_option("--exposure", scene.exposure,
                   "Factor on the light before vertex colours are clamped to [0, 1] (default 1): glTF COLOR_0 and "
                   "PLY colours are min(1, exposure x linear light); the unclamped light stays beside them (glTF: "
                   "the float attribute _RADIANCE; PLY: the float properties radiance_red, _green, _blue)")
      ->check(Orv_Number(1e-6, false, 1e6));
  CLI::App* log = command("log", "Print the system log of a stored solution", nullptr, false, false);
  log->add_option("--load", scene.load, "The stored solution (.orv)")->required();
  CLI::App* script = app.add_subcommand(
      "script",
      "Run a Python script over the scene; the script commands (orvaneReset, orvaneSaveSolution, ...) "
      "are its globals and `import orvane` reaches the same session");
  script->add_option("file", scriptOptions.file, "The Python script")->required();
  script->add_option("args", scriptOptions.args, "The script's arguments (sys.argv after its name)");
  script->add_option("--scene", scriptOptions.scene,
                     "Scene file (.obj, .gltf, .glb, .3ds, .fbx, .dae, .ply); the built-in Cornell box without one");
  Orv_AddCommonOptions(*script, common);
  Orv_AddCalcOptions(*script, calc);
  log->add_option("-o,--output", scene.output,
                  std::string("Save the log into this text file instead of printing it; ") + kReplaces);
  CLI::App* presets = app.add_subcommand("presets", "List the presets of the presets file");
  Orv_AddCommonOptions(*presets, common);
  CLI::App* gui = app.add_subcommand(
      "gui", "Open the desktop application: load, set up, calculate, watch, render and save (needs a display)");
  gui->add_option("scene", scene.scene,
                  "Scene file (.orvscene, .obj, .gltf, .glb, .3ds, .fbx, .dae, .ply); the built-in Cornell box "
                  "without one");
  Orv_AddCommonOptions(*gui, common);
  const ORV_FarmCommandLine farm = Orv_AddFarmCommands(app, common, options.farmSubmit, options.farmStatus);
  return {render, solve, bake, log, script, presets, farm, gui};
}

// Runs the parsed command; 0 on success, else 1 with its error.
int RunCommand(const Commands& commands, const Options& options) {
  const ORV_AppCommonOptions& common = options.common;
  const ORV_SceneOptions& scene = options.scene;
  const ORV_CalcOptions& calc = options.calc;
  std::string error;
  bool ok = false;
  std::string name;
  if (commands.render->parsed()) {
    name = "render";
    ok = Orv_AppRender(common, scene, calc, options.image, error);
  } else if (commands.solve->parsed()) {
    name = "solve";
    ok = Orv_AppSolve(common, scene, calc, error);
  } else if (commands.bake->parsed()) {
    name = "bake";
    ok = Orv_AppBake(common, scene, calc, error);
  } else if (commands.log->parsed()) {
    name = "log";
    ok = Orv_AppLog(common, scene, error);
  } else if (commands.script->parsed()) {
    name = "script";
    ok = Orv_AppScript(common, options.script, calc, error);
  } else if (commands.presets->parsed()) {
    name = "presets";
    ok = Orv_AppPresets(common, error);
  } else if (commands.farm.submit->parsed()) {
    name = "farm submit";
    ok = Orv_AppFarmSubmit(common, options.farmSubmit, error);
  } else if (commands.farm.status->parsed()) {
    name = "farm status";
    ok = Orv_AppFarmStatus(options.farmStatus, error);
  } else if (commands.gui->parsed()) {
    name = "gui";
    ok = Orv_AppGui(common, scene, error);
  }
  return ok ? 0 : Fail(name, error);
}

int Main(int argc, char** argv) {
  CLI::App app("Orvane global illumination: progressive radiosity, caustics and rendering", "orvane");
  app.require_subcommand(1);
  app.fallthrough();
  Options options;
  const Commands commands = AddCommands(app, options);
  // What follows -- on a farm submit line is for the tasks' render.
  argc = Orv_FarmTakeRenderOptions(argc, argv, options.farmSubmit.renderOptions);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::Success&) {
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string command;
    for (CLI::App* sub : app.get_subcommands()) {
      command = sub->get_name();
      for (CLI::App* inner : sub->get_subcommands()) command += " " + inner->get_name();
    }
    return Fail(command, e.what());
  }
  return RunCommand(commands, options);
}

}  // namespace

int main(int argc, char** argv) {
  // An unforeseen failure (memory, a library's exception) ends with its
  // message and exit code 1 rather than an abort.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    return Fail("", e.what());
  }
}
