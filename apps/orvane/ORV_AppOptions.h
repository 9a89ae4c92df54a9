#pragma once
// The options of the orvane commands, as plain records, and the functions
// that declare them on a CLI11 command. Settings the user leaves out stay
// unset (std::optional) so that what comes before them holds: the program's
// defaults, then the scene's stored settings (an .orvscene), then a preset.

#include <optional>
#include <string>

namespace CLI {
class App;
}

// Switches every command takes.
struct ORV_AppCommonOptions {
  bool quiet = false;   // no progress lines
  bool yes = false;     // answer every question with Yes
  bool window = false;  // show the progress dialog as a window (solve, render)
  // The desktop application: a stored scene's settings stay as stored (the
  // preview, the solution files), where the command line keeps its own.
  bool desktop = false;
};

// The program's calculation defaults, chosen on the built-in Cornell box
// against a path-traced reference within about three seconds on one core.
// Before the first step the patches are divided into elements of a sixth
// of the patch limit: patches shoot, elements receive, and receivers finer
// than the shooters gain most for the time. Adaptive refinement is off: on
// top of that meshing it costs a third more time for a small gain. The
// calculation stops at 94% of the light sent, the ambient term standing in
// for the rest; the step limit is high enough not to stop it sooner.
inline constexpr float ORV_APP_DEFAULT_COMPLETION = 94.0f;
inline constexpr int ORV_APP_DEFAULT_STEPS = 2000;
inline constexpr bool ORV_APP_DEFAULT_MESHING = true;
inline constexpr float ORV_APP_DEFAULT_ELEMENTS_PER_PATCH = 6.0f;
inline constexpr bool ORV_APP_DEFAULT_ADAPTIVE = false;
// Elements along the lines where another object stands on a surface are
// subdivided once more: an element across the foot of a block holds lit and
// hidden parts, and the light beside the block came out dark. A second level
// gains a little more for a fifth more time.
inline constexpr int ORV_APP_DEFAULT_CONTACT_LEVELS = 1;
inline constexpr int ORV_APP_MAX_CONTACT_LEVELS = 6;
// The hemicube's resolution in the program's calculations: the light a
// receiver gets comes from closed forms, so the hemicube only judges what
// the shooter sees, and at this resolution the Cornell box comes out as
// well as at 320 in about half the time.
inline constexpr int ORV_APP_DEFAULT_HEMICUBE_RESOLUTION = 80;

// The calculation.
struct ORV_CalcOptions {
  std::optional<int> steps;            // MaxSteps
  std::optional<float> completion;     // percent; StopConvergence = 1 - completion / 100
  std::optional<bool> meshing;         // DoMeshing
  std::optional<int> minSubdivisions;  // UseMinSubs + MinSubdivisions
  std::optional<float> maxArea;        // UseMaxArea + MaxSurfaceArea
  std::optional<bool> adaptive;        // DoAdaptiveMeshing
  std::optional<int> contactLevels;    // ContactLevels
  std::optional<bool> elementLight;    // ElementLight
  std::optional<float> tolerance;      // AdaptiveTolerance
  std::optional<float> minArea;        // MinSurfaceArea
  std::optional<bool> specular;        // DoSpecular
  std::optional<int> specularLimit;    // SpecularLimit
  std::optional<bool> standardLights;  // StandardLights
  // UseAmbience: the unsent light stands in as an even ambient term in the
  // output. Unset: on for render and bake, the system's own setting for solve.
  std::optional<bool> ambient;
  std::optional<int> hemicubeResolution;  // the hemicube module's resolution
  std::optional<int> threads;             // ThreadCount
  std::optional<bool> embree;             // the ray accelerator: Embree, or the uniform grid
  std::string preset;                     // a preset of the presets file, applied before the options above
  std::string savePreset;                 // store the settings under this preset name
};

// The image of `render`.
struct ORV_ImageOptions {
  int width = 512;
  int height = 512;
  // 0 none, 1 medium, 2 high; unset: the scene's renderer's, else medium.
  std::optional<int> antialias;
  std::optional<int> depth;  // ray-trace depth
  std::optional<bool> reflectEnvironment;
  std::string camera;  // empty: the scene's first camera, else the active view
  float gamma = 2.2f;  // PNG encoding
  // Animation: one frame (the host's time; unset: the scene's own time), or
  // a range "A-B[:STEP]" written through an output pattern with a run of #;
  // resume skips the frames whose image is already there.
  std::optional<int> frame;
  std::string frames;
  bool resume = false;
};

// The scene argument and the solution files.
struct ORV_SceneOptions {
  std::string scene;      // empty: the built-in Cornell box
  std::string load;       // a stored solution to use instead of calculating
  std::string save;       // where to store the solution
  std::string output;     // image or baked scene
  std::string saveScene;  // where to store the scene with its settings (.orvscene)
  // bake: vertex colours that a format limits to [0, 1] are exposure x the
  // linear light, clamped.
  float exposure = 1.0f;
  // Largest scene face before a calculation (scene units squared); 0 keeps
  // the faces as they are; unset: from the scene's size.
  std::optional<float> patchArea;
};

void Orv_AddCommonOptions(CLI::App& app, ORV_AppCommonOptions& options);
// --window, for the commands that calculate with the progress dialog.
void Orv_AddWindowOption(CLI::App& app, ORV_AppCommonOptions& options);
void Orv_AddCalcOptions(CLI::App& app, ORV_CalcOptions& options);
void Orv_AddImageOptions(CLI::App& app, ORV_ImageOptions& options);
// --frame, --frames and --resume of render.
void Orv_AddFrameOptions(CLI::App& app, ORV_ImageOptions& options);
// --preset, --save-preset and --save-scene.
void Orv_AddSetupOptions(CLI::App& app, ORV_CalcOptions& calc, ORV_SceneOptions& scene);
// The optional SCENE argument and --patch-area.
void Orv_AddSceneArgument(CLI::App& app, ORV_SceneOptions& options);
