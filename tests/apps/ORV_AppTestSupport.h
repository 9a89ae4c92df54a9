#pragma once
// Helpers of the command-line tests: running the built orvane program with
// its standard output and error captured, a fresh folder per test, and a
// tiny glTF scene written in code: a finely divided floor, a square lamp
// above its middle, a plate that throws a shadow to one side, and a camera
// looking straight down.
//
// The scene in the file's Y-up metres: floor y = 0 over x, z in [-1, 1]
// (16 x 16 cells); lamp y = 1.2 over x, z in [-0.2, 0.2], facing down,
// emitting kLampEmission; plate y = 0.6 over x in [0.2, 0.6], z in [-0.2,
// 0.2], both sides; camera "TopCamera" at (0.2, 4, 0) looking down -y with a
// field of view of 0.7 rad, image right = +x, image down = +z. Seen in a
// square image of size n, the floor point (x, 0, z) lies at column
// n / 2 (1 + (x - 0.2) / h), row n / 2 (1 + z / h), h = 4 tan 0.35. The
// plate's full shadow covers x in [0.6, 1.0], z in [-0.2, 0.2]; the floor at
// x < 0.2 sees the whole lamp.

#include <string>
#include <vector>

namespace orv_app_test {

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
  bool killed = false;  // stopped at the time limit
};

// Runs the program with the arguments (no shell involved) in folder; with
// interruptAfterMs, sends it SIGINT (Ctrl-C) after that many milliseconds.
RunResult RunOrvane(const std::vector<std::string>& args, const std::string& folder, int interruptAfterMs = 0);
// The same, killed (SIGKILL) when it runs longer than limitMs.
RunResult RunOrvaneWithin(const std::vector<std::string>& args, const std::string& folder, int limitMs);
// The same, sent SIGINT (Ctrl-C) as soon as file appears in folder (at the
// latest after limitMs): a stop in the middle of the work, however fast the
// machine.
RunResult RunOrvaneStoppedAt(const std::vector<std::string>& args, const std::string& folder, const std::string& file,
                             int limitMs);

// A new empty folder under the system's temporary folder; removed by the
// caller with RemoveFolder.
std::string MakeFolder();
void RemoveFolder(const std::string& folder);
// The names of the files in folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);
// The whole content of a file (empty when it cannot be read).
std::string ReadAll(const std::string& path);
// Number of lines of text that are not empty.
int CountLines(const std::string& text);

inline constexpr float kLampEmission = 1.0f;  // glTF's largest emissive factor
inline constexpr float kFloorReflectance = 0.8f;
// Writes the scene described above to path (.gltf with an embedded buffer).
bool WriteShadowScene(const std::string& path);

// Variants of that scene. The point light, when asked for, hangs at
// (0, 1.2, 0) (KHR_lights_punctual, white, kPointLightIntensity candela);
// a floor texture is a PNG file name beside the scene, mapped once over the
// floor (texture u along +x, v along +z).
inline constexpr float kPointLightIntensity = 2.0f;
struct TestSceneOptions {
  bool lamp = true;
  float lampStrength = 1.0f;  // above 1: KHR_materials_emissive_strength
  bool plate = true;
  bool pointLight = false;
  std::string floorTexture;
};
bool WriteTestScene(const std::string& path, const TestSceneOptions& options);

// The Khronos glTF validator over files (tests/tools/validate-gltf.js with
// node and the npm package gltf-validator that run.sh installs into the
// build). When node or the package is missing, ran is false and skipReason
// says what is missing.
struct ValidatorResult {
  bool ran = false;
  bool passed = false;
  std::string output;
  std::string skipReason;
};
ValidatorResult ValidateGltf(const std::vector<std::string>& files);
// The image position of floor point (x, z) in a square image of size n.
void FloorPixel(float x, float z, int n, int& column, int& row);

}  // namespace orv_app_test
