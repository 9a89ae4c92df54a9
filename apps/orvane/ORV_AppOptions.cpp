/*
 * Declares the switches of the orvane commands on a CLI11 command and ties each to a field of the
 * option records. Nothing is filled in when these functions run: CLI11 checks the text and writes
 * the records while it parses, so each record has to outlive the parse. Settings kept in a
 * std::optional go through a small callback, which leaves a switch the user did not type unset.
 * The remaining fields are bound directly and keep the record's own default. The group names only
 * sort the help text.
 */
#include "apps/orvane/ORV_AppOptions.h"

#include <CLI/CLI.hpp>

#include <map>

#include "apps/orvane/ORV_AppNumberChecks.h"
#include "modules/ORV_HemicubeModule.h"

void Orv_AddCommonOptions(CLI::App& app, ORV_AppCommonOptions& options) {
  app.add_flag("-q,--quiet", options.quiet, "No progress lines on standard error");
  app.add_flag("-y,--yes", options.yes, "Answer every question with Yes");
}

void Orv_AddWindowOption(CLI::App& app, ORV_AppCommonOptions& options) {
  app.add_flag("--window", options.window,
               "Show the calculation's progress dialog (Stop, Pause, the settings that act while it runs); "
               "closing it stops the command with no output. Needs a display");
}

// The scene argument is optional and its path is not checked here: leaving it out keeps
// options.scene empty, which stands for the Cornell box, and a wrong path gets through the parse.
void Orv_AddSceneArgument(CLI::App& app, ORV_SceneOptions& options) {
  app.add_option("scene", options.scene,
                 "Scene file (.orvscene with its stored settings, .obj, .gltf, .glb, .3ds, .fbx, .dae, .ply); the "
                 "built-in Cornell box without one");
  // Unset and 0 mean different things (a limit from the scene's size, or faces kept as they are),
  // so the value needs an optional. The range is closed at 0: 0 passes, and -1 is refused with
  // "must be 0 or more".
  app.add_option_function<float>(
         "--patch-area", [&options](const float& v) { options.patchArea = v; },
         "Divide scene faces until none is larger (scene units squared; 0: keep the faces; "
         "default: a tenth of the scene's diagonal, squared). A stored solution needs the same value")
      ->check(Orv_Number(0.0, false));
}

namespace {

// The meshing options of the calculation group.
void AddMeshingOptions(CLI::App& app, ORV_CalcOptions& o, const char* group) {
  // CLI11 passes a positive n for --meshing and a negative one for --no-meshing, and calls the
  // lambda only when one was typed. The field thus ends as true, false or unset, and unset lets
  // the earlier settings hold. The other on/off pairs work the same way.
  app.add_flag_function(
         "--meshing,!--no-meshing", [&o](int64_t n) { o.meshing = n > 0; },
         "Initial meshing passes on or off (default on)")
      ->group(group);
  // Each round subdivides every element again, so the element count multiplies from round to
  // round; 16 is the highest value accepted.
  app.add_option_function<int>(
         "--min-subdivisions", [&o](const int& v) { o.minSubdivisions = v; },
         "Rounds of subdivision of every element before the first step")
      ->check(Orv_WholeNumber(0, 16))
      ->group(group);
  // The range is open at 0, so 0 is refused here with "must be greater than 0"; leaving the option
  // out is how to go without a limit of one's own.
  app.add_option_function<float>(
         "--max-area", [&o](const float& v) { o.maxArea = v; },
         "Subdivide elements larger than this before the first step (scene units squared; "
         "default with meshing: a sixth of the patch area)")
      ->check(Orv_Number(0.0, true))
      ->group(group);
  app.add_flag_function(
         "--adaptive,!--no-adaptive", [&o](int64_t n) { o.adaptive = n > 0; },
         "Adaptive refinement during the calculation on or off (default off)")
      ->group(group);
  // Open at 0 and capped, so 0 is answered with "must be greater than 0 and at most 1e+10".
  app.add_option_function<float>(
         "--tolerance", [&o](const float& v) { o.tolerance = v; },
         "Largest illumination gradient an element may keep (default 0.1)")
      ->check(Orv_Number(0.0, true, 1e10))
      ->group(group);
  // Unlike --max-area, 0 is a valid value: it exempts no element of positive area from refinement.
  app.add_option_function<float>(
         "--min-area", [&o](const float& v) { o.minArea = v; },
         "Elements at or below this area are never refined (default 10)")
      ->check(Orv_Number(0.0, false))
      ->group(group);
  // The upper end is the shared constant 6, so 7 is refused with "must be a whole number from 0 to
  // 6". An explicit 0 turns the subdivision off, while unset keeps the earlier setting.
  app.add_option_function<int>(
         "--contact-levels", [&o](const int& v) { o.contactLevels = v; },
         "Subdivisions of the elements along the lines where another object touches or cuts a "
         "surface, with meshing on (default 1; 0: none)")
      ->check(Orv_WholeNumber(0, ORV_APP_MAX_CONTACT_LEVELS))
      ->group(group);
  app.add_flag_function(
         "--element-light,!--no-element-light", [&o](int64_t n) { o.elementLight = n > 0; },
         "Show each element's whole received light, not only the blend of its corners' light "
         "(default off; a --save solution keeps the corners' light only)")
      ->group(group);
}

}  // namespace

void Orv_AddCalcOptions(CLI::App& app, ORV_CalcOptions& o) {
  const char* group = "Calculation";
  // The check sees the typed text before it becomes an int. "2.5" is a number but not a whole one,
  // so the answer is the range, "must be a whole number from 1 to 1000000"; "abc" is quoted back
  // instead.
  app.add_option_function<int>(
         "--steps", [&o](const int& v) { o.steps = v; }, "Most shooting steps (default 2000)")
      ->check(Orv_WholeNumber(1, 1000000))
      ->group(group);
  // Stored as the percentage typed, both ends allowed. The engine's StopConvergence counts the
  // other way, 1 - completion / 100, so 94 corresponds to 0.06.
  app.add_option_function<float>(
         "--completion", [&o](const float& v) { o.completion = v; },
         "Stop at this percentage of the light sent (default 94)")
      ->check(Orv_Number(0.0, false, 100.0))
      ->group(group);
  // Called in the middle so that the meshing switches share the group and appear at this place in
  // the help, which follows the order of declaration.
  AddMeshingOptions(app, o, group);
  app.add_flag_function(
         "--specular,!--no-specular", [&o](int64_t n) { o.specular = n > 0; },
         "Trace specular (caustic) light paths on or off (default off)")
      ->group(group);
  app.add_option_function<int>(
         "--specular-limit", [&o](const int& v) { o.specularLimit = v; },
         "Recursion limit of a specular path (default 5)")
      ->check(Orv_WholeNumber(1, 1000))
      ->group(group);
  app.add_flag_function(
         "--standard-lights,!--no-standard-lights", [&o](int64_t n) { o.standardLights = n > 0; },
         "Direct light of the scene's lights on or off (default on)")
      ->group(group);
  // The limits are the hemicube module's own constants, so a change there moves the accepted range
  // and the help text with it.
  app.add_option_function<int>(
         "--hemicube-resolution", [&o](const int& v) { o.hemicubeResolution = v; },
         "Pixels across the hemicube's top face, which judges what a shooting patch sees "
         "(default 80)")
      ->check(Orv_WholeNumber(ORV_HEMICUBE_PANELMINRESOLUTION, ORV_HEMICUBE_PANELMAXRESOLUTION))
      ->group(group);
  // 0 is stored as it is; whoever reads the field has to turn it into the number of cores.
  app.add_option_function<int>(
         "--threads", [&o](const int& v) { o.threads = v; },
         "Threads of the calculation and the renderer (default 0: every core); the result "
         "is the same on any number")
      ->check(Orv_WholeNumber(0, 1024))
      ->group(group);
  // The transformer swaps the name for its number before the conversion to int: "Embree" matches
  // despite its case, becomes 1 and sets embree to true. "grid" becomes 0 and sets an explicit
  // false, which overrides earlier settings where unset would not. An unknown name ends in an
  // error.
  const std::map<std::string, int> accelerators{{"grid", 0}, {"embree", 1}};
  app.add_option_function<int>(
         "--ray-accel", [&o](const int& v) { o.embree = v == 1; },
         "Ray acceleration: grid (default, the uniform grid) or embree")
      ->transform(CLI::CheckedTransformer(accelerators, CLI::ignore_case))
      ->group(group);
  app.add_flag_function(
         "--ambient,!--no-ambient", [&o](int64_t n) { o.ambient = n > 0; },
         "Add the light not yet sent as an even ambient term to the output (default on for "
         "render and bake)")
      ->group(group);
}

void Orv_AddSetupOptions(CLI::App& app, ORV_CalcOptions& calc, ORV_SceneOptions& scene) {
  const char* group = "Settings";
  // The names here are plain strings in which empty means not given. They are only recorded:
  // whether a preset exists is not looked up during the parse.
  app.add_option("--preset", calc.preset,
                 "Apply this preset of the presets file ('orvane presets' lists them). Settings come in this "
                 "order, each over the one before: the program's defaults, the settings stored in an "
                 ".orvscene scene, the preset, the options given here")
      ->group(group);
  app.add_option("--save-preset", calc.savePreset,
                 "Store the settings of this command (after the preset and options) as a preset of this name; "
                 "an existing preset of the name is replaced after a question (--yes: Yes)")
      ->group(group);
  app.add_option("--save-scene", scene.saveScene,
                 "Store the scene with the settings of this command as an .orvscene file; an existing file is "
                 "replaced once the new one is whole; a file the command reads is refused")
      ->group(group);
}

void Orv_AddImageOptions(CLI::App& app, ORV_ImageOptions& o) {
  const char* group = "Image";
  // Width and height are bound straight to the record, so leaving one out keeps its 512 and
  // nothing later can tell that from a typed 512.
  app.add_option("--width", o.width, "Image width in pixels")->check(Orv_WholeNumber(1, 16384))->group(group);
  app.add_option("--height", o.height, "Image height in pixels")->check(Orv_WholeNumber(1, 16384))->group(group);
  // As with --ray-accel, the name turns into its number first: "high" is stored as 2.
  const std::map<std::string, int> levels{{"none", 0}, {"medium", 1}, {"high", 2}};
  app.add_option_function<int>(
         "--antialias", [&o](const int& v) { o.antialias = v; }, "Antialiasing: none, medium (default) or high")
      ->transform(CLI::CheckedTransformer(levels, CLI::ignore_case))
      ->group(group);
  app.add_option_function<int>(
         "--depth", [&o](const int& v) { o.depth = v; }, "Ray-trace depth of reflections")
      ->check(Orv_WholeNumber(0, 25))
      ->group(group);
  app.add_flag_function(
         "--reflect-environment,!--no-reflect-environment", [&o](int64_t n) { o.reflectEnvironment = n > 0; },
         "Reflected rays that leave the scene see the background")
      ->group(group);
  app.add_option("--camera", o.camera, "Render through the camera of this name")->group(group);
  // Both ends are allowed, and the lower one keeps gamma above zero.
  app.add_option("--gamma", o.gamma, "Gamma of PNG images (default 2.2)")
      ->check(Orv_Number(0.1, false, 10.0))
      ->group(group);
}

void Orv_AddFrameOptions(CLI::App& app, ORV_ImageOptions& o) {
  const char* group = "Animation";
  CLI::Option* frame = app.add_option_function<int>(
                              "--frame", [&o](const int& v) { o.frame = v; },
                              "Render this frame of the animation (host time frame x ticks per frame)")
                           ->group(group);
  // The range is kept as text and not split or checked here; 0-10:5 stands for frames 0, 5 and 10.
  CLI::Option* frames =
      app.add_option(
             "--frames", o.frames,
             "Render frames A to B (every STEP-th, default 1) of the animation: A-B[:STEP]; -o then needs a run "
             "of # for the zero-padded frame number (out_####.exr)")
          ->group(group);
  // CLI11 applies an exclusion in both directions, so giving both switches is an error in either
  // order. This is what the two option pointers are kept for.
  frame->excludes(frames);
  app.add_flag("--resume", o.resume,
               "With --frames: skip the frames whose image is already there (a killed run goes on where it stopped)")
      ->group(group);
}
