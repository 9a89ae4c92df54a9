/*
 * Runs the built program as a child process with its output captured, and writes the small glTF
 * scenes that the tests give it. A run goes through StartProgram, which forks and redirects output
 * to two files in the working folder, and then Finish, which waits, reads those files and deletes
 * them. The variants differ in what happens in between: nothing, an interrupt after a delay or
 * once a file appears, or a kill at a limit. The capture files have fixed names, so two runs must
 * not use one folder at the same time. The glTF validator runs through the same path.
 */
#include "tests/apps/ORV_AppTestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv_app_test {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// Three bytes become four characters of six bits each. One or two bytes left at the end are filled
// with zero bits and padded with '=': the single byte 0x4D splits into 19 and 16 and gives "TQ==".
std::string Base64(const std::vector<uint8_t>& data) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Adding to i instead of subtracting from size() matters, as size() is unsigned and size() - 2
  // would wrap round for empty or one-byte data.
  for (; i + 2 < data.size(); i += 3) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
    out += k[v >> 18 & 63], out += k[v >> 12 & 63], out += k[v >> 6 & 63], out += k[v & 63];
  }
  if (i + 1 == data.size()) {
    const uint32_t v = uint32_t(data[i]) << 16;
    out += k[v >> 18 & 63], out += k[v >> 12 & 63], out += "==";
  } else if (i + 2 == data.size()) {
    const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
    out += k[v >> 18 & 63], out += k[v >> 12 & 63], out += k[v >> 6 & 63], out += '=';
  }
  return out;
}

// Indices count from 0 within one mesh. Quads share no corners: a floor of 16 x 16 cells has 256
// quads, 1024 positions and 1536 indices.
struct MeshData {
  std::vector<float> positions;  // x, y, z
  std::vector<float> uvs;        // u, v per position, when mapped
  std::vector<uint32_t> indices;
  void Quad(const float a[3], const float b[3], const float c[3], const float d[3]) {
    const uint32_t base = uint32_t(positions.size() / 3);
    for (const float* p : {a, b, c, d}) positions.insert(positions.end(), p, p + 3);
    // The triangles are a, b, c and a, c, d, so the order of the corners decides which way both of
    // them face.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // A horizontal rectangle at height y, facing up (or down), divided n x n.
  void Rect(float x0, float x1, float z0, float z1, float y, bool up, int n = 1) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // The far edge of a cell comes from the same formula as the near edge of the next one, so
        // neighbours meet at equal coordinates without cracks.
        const float xa = x0 + (x1 - x0) * float(i) / float(n), xb = x0 + (x1 - x0) * float(i + 1) / float(n);
        const float za = z0 + (z1 - z0) * float(j) / float(n), zb = z0 + (z1 - z0) * float(j + 1) / float(n);
        const float a[3] = {xa, y, za}, b[3] = {xa, y, zb}, c[3] = {xb, y, zb}, d[3] = {xb, y, za};
        // Going round the corners the other way, a, d, c, b, turns the normal to -y.
        if (up)
          Quad(a, b, c, d);  // (b - a) x (c - a) points along +y
        else
          Quad(a, d, c, b);
      }
  }
};

// Starts program with args in folder, its output and error going to the two
// files; the child's id, or -1.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   const std::string& outPath, const std::string& errPath) {
  // execv takes pointers to writable characters, so argv points into local copies. The copies are
  // complete before the first pointer is taken, because a vector that grew later would move its
  // strings. All this happens before the fork, which leaves the child little to do.
  std::vector<char*> argv;
  std::string path = program;
  argv.push_back(path.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    // The files are opened before chdir, so relative output paths still refer to the parent's
    // folder. _exit skips the exit handlers and stdio buffers inherited from the parent, which
    // would otherwise run or be written twice.
    if (out < 0 || err < 0 || in < 0 || chdir(folder.c_str()) != 0) _exit(127);
    // Standard input is /dev/null, so a program that reads it meets the end of input instead of
    // waiting for a terminal.
    dup2(out, 1), dup2(err, 2), dup2(in, 0);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Only the parent gets here. A failed fork hands on -1, for which Finish skips the waiting and
  // leaves the exit code at -1.
  return pid;
}

// Waits for the child, killing it once limitMs have passed (never with 0).
RunResult Finish(pid_t pid, int limitMs, const std::string& outPath, const std::string& errPath) {
  RunResult result;
  int status = 0;
  if (pid > 0 && limitMs > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // With WNOHANG, waitpid returns 0 while the child still runs; its id or an error ends the
    // loop. The check repeats about every 10 ms, so a kill can come that much after the deadline.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid, SIGKILL);
        result.killed = true;
        // The second wait reaps the killed child and makes sure it has stopped writing before its
        // output is read.
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
  } else if (pid > 0) {
    waitpid(pid, &status, 0);
  }
  // A child ended by a signal has no exit code, so code stays at -1 for it, as it does when the
  // child never started.
  if (pid > 0 && WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.out = ReadAll(outPath);
  result.err = ReadAll(errPath);
  // With the capture files gone, a test that lists the folder sees just what the program left
  // there.
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

// Runs program with args in folder, its output captured in files there;
// with interruptAfterMs, sends it SIGINT after that long.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                     int interruptAfterMs) {
  const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  const pid_t pid = StartProgram(program, args, folder, outPath, errPath);
  if (pid > 0 && interruptAfterMs > 0) {
    usleep(useconds_t(interruptAfterMs) * 1000);
    // The child has not been waited for yet, so its id can't have passed to another process even
    // if it has already ended; the signal then does nothing.
    kill(pid, SIGINT);
  }
  return Finish(pid, 0, outPath, errPath);
}

// The first executable of that name on PATH, or empty.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry in PATH stands for the current folder, hence the ".". An unset PATH gives no
    // entries and so an empty result.
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

RunResult RunOrvane(const std::vector<std::string>& args, const std::string& folder, int interruptAfterMs) {
  return RunProgram(ORV_APP_PROGRAM, args, folder, interruptAfterMs);
}

RunResult RunOrvaneWithin(const std::vector<std::string>& args, const std::string& folder, int limitMs) {
  const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  // A limit of 0 would mean no limit here, because Finish then waits until the child ends by
  // itself.
  return Finish(StartProgram(ORV_APP_PROGRAM, args, folder, outPath, errPath), limitMs, outPath, errPath);
}

RunResult RunOrvaneStoppedAt(const std::vector<std::string>& args, const std::string& folder, const std::string& file,
                             int limitMs) {
  const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  const pid_t pid = StartProgram(ORV_APP_PROGRAM, args, folder, outPath, errPath);
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!std::filesystem::exists(folder + "/" + file) && std::chrono::steady_clock::now() < deadline) usleep(1000);
    // The interrupt goes out whether the file appeared or the time ran out. Finish then gets no
    // limit, so the program can take as long as it needs to wind up.
    kill(pid, SIGINT);
  }
  return Finish(pid, 0, outPath, errPath);
}

ValidatorResult ValidateGltf(const std::vector<std::string>& files) {
  ValidatorResult result;
  const std::string node = FindOnPath("node");
  if (node.empty()) {
    result.skipReason = "node is not installed, so baked glTF files are not validated";
    return result;
  }
  if (!std::filesystem::exists(std::string(ORV_NODE_MODULES) + "/gltf-validator/package.json")) {
    result.skipReason = "the npm package gltf-validator is not in " ORV_NODE_MODULES " (run.sh installs it)";
    return result;
  }
  std::vector<std::string> args{ORV_GLTF_VALIDATOR_SCRIPT, ORV_NODE_MODULES};
  // The validator runs in a new folder, where relative names would lead nowhere, so the paths are
  // made absolute first.
  for (const std::string& f : files) args.push_back(std::filesystem::absolute(f).string());
  const std::string folder = MakeFolder();
  const RunResult run = RunProgram(node, args, folder, 0);
  RemoveFolder(folder);
  // Exit code 0 is a pass and 1 a finished check that did not pass. Other codes, such as 127 from
  // a failed exec or -1 from a failed fork, count as not having run, and the output becomes the
  // skip reason.
  result.ran = run.code == 0 || run.code == 1;
  result.passed = run.code == 0;
  result.output = run.out + run.err;
  if (!result.ran) result.skipReason = "the validator could not run: " + result.output;
  return result;
}

std::string MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvane-app-XXXXXX").string();
  // mkdtemp replaces the six X's inside pattern itself, so pattern holds the real name afterwards.
  // On failure the name is empty, which RemoveFolder ignores.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

void RemoveFolder(const std::string& folder) {
  // The error_code overload keeps a failed removal from throwing during a test's clean-up.
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // The directory iterator has no defined order, so sorting is what lets tests compare the list
  // with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

int CountLines(const std::string& text) {
  int lines = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ++lines;
  return lines;
}

bool WriteShadowScene(const std::string& path) { return WriteTestScene(path, TestSceneOptions()); }

bool WriteTestScene(const std::string& path, const TestSceneOptions& options) {
  MeshData floor, lamp, plate;
  floor.Rect(-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, true, 16);
  lamp.Rect(-0.2f, 0.2f, -0.2f, 0.2f, 1.2f, false);
  // The same rectangle goes in twice with opposite winding, which gives the plate two sides
  // without a double-sided material.
  plate.Rect(0.2f, 0.6f, -0.2f, 0.2f, 0.6f, true);
  plate.Rect(0.2f, 0.6f, -0.2f, 0.2f, 0.6f, false);
  // Positions from -1 to 1 become texture coordinates from 0 to 1, so x = 0.5 gives u = 0.75.
  // Without a texture uvs stays empty, and the loop below writes no coordinates for the floor.
  if (!options.floorTexture.empty())
    for (size_t i = 0; i < floor.positions.size(); i += 3)
      floor.uvs.insert(floor.uvs.end(), {(floor.positions[i] + 1.0f) * 0.5f, (floor.positions[i + 2] + 1.0f) * 0.5f});

  std::vector<uint8_t> buffer;
  std::ostringstream views, accessors, meshes, nodes, sceneNodes;
  int view = 0;
  std::vector<const MeshData*> all{&floor};
  std::vector<const char*> names{"Floor"};
  // Indices into the materials array written at the end: 0 is White, 1 is LampLight. The three
  // lists run in parallel and must grow together.
  std::vector<int> materialOf{0};
  if (options.lamp) all.push_back(&lamp), names.push_back("Lamp"), materialOf.push_back(1);
  if (options.plate) all.push_back(&plate), names.push_back("Plate"), materialOf.push_back(0);
  for (size_t m = 0; m < all.size(); ++m) {
    const MeshData& d = *all[m];
    // glTF requires the bounds of a position accessor, so they are gathered here. The index modulo
    // 3 picks the axis.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < d.positions.size(); ++i) {
      lo[i % 3] = std::min(lo[i % 3], d.positions[i]);
      hi[i % 3] = std::max(hi[i % 3], d.positions[i]);
    }
    // Positions, indices and texture coordinates are all four-byte values, so each offset stays a
    // multiple of 4, the alignment glTF asks of them.
    const size_t posOffset = buffer.size(), posBytes = d.positions.size() * 4;
    buffer.resize(posOffset + posBytes);
    std::memcpy(buffer.data() + posOffset, d.positions.data(), posBytes);
    const size_t idxOffset = buffer.size(), idxBytes = d.indices.size() * 4;
    buffer.resize(idxOffset + idxBytes);
    std::memcpy(buffer.data() + idxOffset, d.indices.data(), idxBytes);
    if (m) views << ",", accessors << ",", meshes << ",", nodes << ",", sceneNodes << ",";
    views << "{\"buffer\":0,\"byteOffset\":" << posOffset << ",\"byteLength\":" << posBytes << ",\"target\":34962},"
          << "{\"buffer\":0,\"byteOffset\":" << idxOffset << ",\"byteLength\":" << idxBytes << ",\"target\":34963}";
    accessors << "{\"bufferView\":" << view << ",\"componentType\":5126,\"count\":" << d.positions.size() / 3
              << ",\"type\":\"VEC3\",\"min\":[" << lo[0] << "," << lo[1] << "," << lo[2] << "],\"max\":[" << hi[0]
              << "," << hi[1] << "," << hi[2] << "]},"
              << "{\"bufferView\":" << view + 1 << ",\"componentType\":5125,\"count\":" << d.indices.size()
              << ",\"type\":\"SCALAR\"}";
    std::string uvAttribute;
    if (!d.uvs.empty()) {
      const size_t uvOffset = buffer.size(), uvBytes = d.uvs.size() * 4;
      buffer.resize(uvOffset + uvBytes);
      std::memcpy(buffer.data() + uvOffset, d.uvs.data(), uvBytes);
      views << ",{\"buffer\":0,\"byteOffset\":" << uvOffset << ",\"byteLength\":" << uvBytes << ",\"target\":34962}";
      accessors << ",{\"bufferView\":" << view + 2 << ",\"componentType\":5126,\"count\":" << d.uvs.size() / 2
                << ",\"type\":\"VEC2\"}";
      uvAttribute = ",\"TEXCOORD_0\":" + std::to_string(view + 2);
    }
    meshes << "{\"primitives\":[{\"attributes\":{\"POSITION\":" << view << uvAttribute << "},\"indices\":" << view + 1
           << ",\"material\":" << materialOf[m] << "}]}";
    nodes << "{\"name\":\"" << names[m] << "\",\"mesh\":" << m << "}";
    sceneNodes << m;
    // Buffer views and accessors are written in step, so one counter numbers both. A textured
    // floor takes 0 to 2 and the next mesh starts at 3; without a texture it starts at 2.
    view += d.uvs.empty() ? 2 : 3;
  }
  // Node numbers follow the order of writing: meshes, camera, light. With all three meshes the
  // camera is node 3 and the light node 4. The light comes last so that leaving it out shifts no
  // other number.
  const size_t camera = all.size(), light = all.size() + 1;
  sceneNodes << "," << camera;
  // The material's JSON is left open with a trailing comma. A texture may be added below, and the
  // final write closes it with metallicFactor.
  std::string extensions, lightNode, floorMaterial = "\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.8,0.8,1],";
  if (options.pointLight) {
    sceneNodes << "," << light;
    lightNode =
        ",{\"name\":\"PointLight\",\"translation\":[0,1.2,0],"
        "\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}}}";
    extensions =
        "\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[{\"type\":\"point\",\"color\":[1,1,1],"
        "\"intensity\":" +
        std::to_string(kPointLightIntensity) + "}]}},";
  }
  std::string used;
  if (options.pointLight) used += "\"KHR_lights_punctual\"";
  std::string lampExtension;
  // emissiveFactor can't exceed 1, so a brighter lamp needs the extension, which multiplies it. At
  // 1 or less the file goes without.
  if (options.lampStrength > 1.0f) {
    used += std::string(used.empty() ? "" : ",") + "\"KHR_materials_emissive_strength\"";
    lampExtension = ",\"extensions\":{\"KHR_materials_emissive_strength\":{\"emissiveStrength\":" +
                    std::to_string(options.lampStrength) + "}}";
  }
  std::string textures;
  if (!options.floorTexture.empty()) {
    floorMaterial += "\"baseColorTexture\":{\"index\":0},";
    textures = "\"images\":[{\"uri\":\"" + options.floorTexture + "\"}],\"textures\":[{\"source\":0}],";
  }
  // glTF allows no empty extensionsUsed array, so the key appears only when an extension was
  // named.
  if (!used.empty()) extensions += "\"extensionsUsed\":[" + used + "],";
  // The quaternion (-s, 0, 0, s) is a turn of -90 degrees about x. It swings the camera's own view
  // direction from -z to -y, and its up direction from +y to -z.
  const float s = std::sqrt(0.5f);
  std::ofstream out(path);
  out << "{\"asset\":{\"version\":\"2.0\"}," << extensions << textures << "\"scene\":0,\"scenes\":[{\"nodes\":["
      << sceneNodes.str() << "]}],\"nodes\":[" << nodes.str()
      << ",{\"name\":\"TopCamera\",\"camera\":0,\"translation\":[0.2,4,0],\"rotation\":[" << -s << ",0,0," << s << "]}"
      << lightNode << "],"
      << "\"cameras\":[{\"type\":\"perspective\",\"perspective\":{\"yfov\":0.7,\"aspectRatio\":1,\"znear\":0.1,"
      << "\"zfar\":100}}],"
      << "\"materials\":[{\"name\":\"White\"," << floorMaterial
      << "\"metallicFactor\":0}},{\"name\":\"LampLight\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.8,"
      << "0.8,1],\"metallicFactor\":0},\"emissiveFactor\":[" << kLampEmission << "," << kLampEmission << ","
      << kLampEmission << "]" << lampExtension << "}],"
      << "\"meshes\":[" << meshes.str() << "],\"accessors\":[" << accessors.str() << "],\"bufferViews\":["
      << views.str() << "],\"buffers\":[{\"byteLength\":" << buffer.size()
      << ",\"uri\":\"data:application/octet-stream;base64," << Base64(buffer) << "\"}]}\n";
  return bool(out);
}

void FloorPixel(float x, float z, int n, int& column, int& row) {
  // h is half the width of the floor in view: the camera's height of 4 times the tangent of half
  // the field of view, about 1.46. For n = 100 the point (-0.8, 0) gives 50 (1 - 1 / 1.46), cut
  // down to column 15, and row 50.
  const float h = 4.0f * std::tan(0.35f);
  column = int(float(n) * 0.5f * (1.0f + (x - 0.2f) / h));
  row = int(float(n) * 0.5f * (1.0f + z / h));
}

}  // namespace orv_app_test
