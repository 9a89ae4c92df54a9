/*
 * Finishes a staged glTF file in place before it moves to its target folder. Vertex colours are
 * exposed and clamped while the unclamped light goes to an extra attribute, bright emission is
 * split into a factor and a strength, and textures are embedded or copied beside the file. The
 * extension lists are rebuilt last because the emission step can add an extension. Buffer data is
 * only appended, so existing offsets stay valid. It must run once per file, as a second pass would
 * expose the colours again.
 */
#include "host/GltfFinish.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "host/ImageFile.h"
#include "host/ReadWholeFile.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kFloat = 5126;
constexpr int kArrayBuffer = 34962;
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 28;

// An accessor's float elements in buffer 0: where the first starts, the
// distance between elements and their number and size.
struct FloatElements {
  size_t offset = 0, stride = 0, count = 0;
  int components = 0;
};

// A missing, negative or non-integer value counts as absent and gives the fallback.
size_t SizeAt(const json& object, const char* key, size_t fallback = 0) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number_unsigned() ? it->get<size_t>() : fallback;
}

std::string StringAt(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Follows an index taken from the file, and gives null if the array is missing, the index is out
// of range or the entry is no object. The pointer refers into the document and must not be used
// after that array grows.
const json* Element(const json& doc, const char* array, const json& index) {
  const auto it = doc.find(array);
  if (it == doc.end() || !it->is_array() || !index.is_number_unsigned()) return nullptr;
  const size_t i = index.get<size_t>();
  return i < it->size() && (*it)[i].is_object() ? &(*it)[i] : nullptr;
}

// The float VEC3 or VEC4 elements of accessor, when they lie wholly in buffer 0.
bool FindFloatElements(const GltfDocument& doc, const json& accessor, FloatElements& out) {
  if (SizeAt(accessor, "componentType") != size_t(kFloat) || !accessor.contains("bufferView")) return false;
  const std::string type = StringAt(accessor, "type");
  out.components = type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
  const json* view = Element(doc.json, "bufferViews", accessor["bufferView"]);
  if (!out.components || !view || SizeAt(*view, "buffer") != 0) return false;
  const size_t viewStart = SizeAt(*view, "byteOffset"), viewLength = SizeAt(*view, "byteLength");
  out.offset = viewStart + SizeAt(accessor, "byteOffset");
  // Without a stride the elements are tightly packed, 12 bytes apart for VEC3 and 16 for VEC4.
  out.stride = SizeAt(*view, "byteStride", size_t(out.components) * 4);
  out.count = SizeAt(accessor, "count");
  // The length is compared with what remains after the start, since adding the two first could
  // overflow. A stride shorter than an element would make elements overlap, and rewriting one
  // would damage the next.
  if (viewStart > doc.bin.size() || viewLength > doc.bin.size() - viewStart || out.stride < size_t(out.components) * 4)
    return false;
  const size_t viewEnd = viewStart + viewLength, element = size_t(out.components) * 4;
  if (out.offset > viewEnd) return false;
  const size_t room = viewEnd - out.offset;
  if (out.count == 0) return true;
  // The last element needs only its own size, not a full stride. Three VEC3 at stride 16 need 2 *
  // 16 + 12 = 44 bytes: with room for 44, (44 - 12) / 16 = 2 and the test passes; with 43 it gives
  // 1 and fails.
  return room >= element && out.count - 1 <= (room - element) / out.stride;
}

float FloatAt(const std::vector<uint8_t>& bin, size_t at) {
  // Copied bytewise because the offset comes from the file and need not be aligned for a float.
  uint32_t bits;
  std::memcpy(&bits, bin.data() + at, 4);
  return std::bit_cast<float>(bits);
}

void PutFloat(std::vector<uint8_t>& bin, size_t at, float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  std::memcpy(bin.data() + at, &bits, 4);
}

// Appends bytes to buffer 0 at a four-byte boundary, as a new buffer view;
// returns the view's index.
size_t AppendView(GltfDocument& doc, const void* data, size_t size, bool vertexData) {
  while (doc.bin.size() % 4) doc.bin.push_back(0);
  // Taken after the padding: a buffer of 10 bytes grows to 12 and the view starts at 12.
  const size_t offset = doc.bin.size();
  const auto* bytes = static_cast<const uint8_t*>(data);
  doc.bin.insert(doc.bin.end(), bytes, bytes + size);
  json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
  // Embedded images leave the target out, as it describes vertex data.
  if (vertexData) view["target"] = kArrayBuffer;
  json& views = doc.json["bufferViews"];
  if (!views.is_array()) views = json::array();
  views.push_back(view);
  return views.size() - 1;
}

float InUnitRange(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN too

// COLOR_0 into [0, 1] after the exposure; the light itself into a new
// accessor. Returns that accessor's index.
size_t SplitColours(GltfDocument& doc, size_t colourIndex, const FloatElements& e, float exposure) {
  // Three values per element even for VEC4: alpha is not light and is not carried over.
  std::vector<float> light(3 * e.count);
  // The bounds start reversed, which works because each value compared with them lies in [0, 1].
  std::vector<float> lo(size_t(e.components), 1.0f), hi(size_t(e.components), 0.0f);
  for (size_t i = 0; i < e.count; ++i)
    for (int c = 0; c < e.components; ++c) {
      const size_t at = e.offset + i * e.stride + size_t(c) * 4;
      const float v = FloatAt(doc.bin, at);
      // The light is kept before exposure and must be taken from v, as the same bytes are
      // overwritten below. With exposure 0.5, a red of 3 is stored as light 3 and shown as 1,
      // while 0.8 is shown as 0.4. Values that are not finite become 0.
      if (c < 3) light[3 * i + size_t(c)] = std::isfinite(v) ? v : 0.0f;
      // Alpha is clamped but not exposed, since brightness must not change opacity.
      const float shown = InUnitRange(c < 3 ? v * exposure : v);
      PutFloat(doc.bin, at, shown);
      lo[size_t(c)] = std::min(lo[size_t(c)], shown);
      hi[size_t(c)] = std::max(hi[size_t(c)], shown);
    }
  // This reference must not be used after the push_back on accessors below, which may move the
  // array.
  json& colour = doc.json["accessors"][colourIndex];
  // The stored bounds must match the rewritten values; with no elements there are none to state.
  if (e.count > 0) {
    colour["min"] = lo;
    colour["max"] = hi;
  } else {
    colour.erase("min");
    colour.erase("max");
  }
  const size_t view = AppendView(doc, light.data(), light.size() * sizeof(float), true);
  doc.json["accessors"].push_back(
      {{"bufferView", view}, {"componentType", kFloat}, {"count", e.count}, {"type", "VEC3"}});
  return doc.json["accessors"].size() - 1;
}

void FinishColours(GltfDocument& doc, float exposure) {
  // Primitives may share a colour accessor. It must be converted only once, or an exposure of 0.5
  // would act as 0.25 and the light would be taken from clamped values; later users get the
  // accessor already made.
  std::map<size_t, size_t> radianceOf;  // COLOR_0 accessor -> _RADIANCE accessor
  if (!doc.json.contains("meshes") || !doc.json["meshes"].is_array()) return;
  for (json& mesh : doc.json["meshes"]) {
    if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array()) continue;
    for (json& primitive : mesh["primitives"]) {
      if (!primitive.is_object() || !primitive.contains("attributes")) continue;
      json& attributes = primitive["attributes"];
      if (!attributes.is_object() || !attributes.contains("COLOR_0")) continue;
      const json& index = attributes["COLOR_0"];
      const json* accessor = Element(doc.json, "accessors", index);
      FloatElements e;
      if (!accessor) continue;
      // The number is copied out because adding an accessor can invalidate the accessor pointer.
      const size_t colour = index.get<size_t>();
      auto it = radianceOf.find(colour);
      if (it == radianceOf.end()) {
        // Normalised integer colours are in range by their type.
        if (!FindFloatElements(doc, *accessor, e)) continue;
        it = radianceOf.emplace(colour, SplitColours(doc, colour, e, exposure)).first;
      }
      attributes[kRadianceAttribute] = it->second;
    }
  }
}

void FinishEmission(json& doc) {
  if (!doc.contains("materials") || !doc["materials"].is_array()) return;
  for (json& material : doc["materials"]) {
    if (!material.is_object() || !material.contains("emissiveFactor")) continue;
    json& factor = material["emissiveFactor"];
    if (!factor.is_array() || factor.size() != 3) continue;
    float rgb[3];
    for (size_t c = 0; c < 3; ++c) rgb[c] = factor[c].is_number() ? factor[c].get<float>() : 0.0f;
    const float brightest = std::max({rgb[0], rgb[1], rgb[2]});
    // Factors up to 1 are already legal and stay as they are, without an extension.
    if (!(brightest > 1.0f) || !std::isfinite(brightest)) continue;
    json& extensions = material["extensions"];
    if (extensions.is_null()) extensions = json::object();
    // Tested before the factor is changed, so a material that cannot hold the strength keeps its
    // original emission.
    if (!extensions.is_object()) continue;
    // Dividing by the brightest channel keeps the hue: (2, 4, 1) becomes (0.5, 1, 0.25) with
    // strength 4, and the product is the original. Negative channels become 0.
    for (size_t c = 0; c < 3; ++c) factor[c] = std::max(rgb[c], 0.0f) / brightest;
    extensions[kEmissiveStrengthExtension] = {{"emissiveStrength", brightest}};
  }
}

// The file name a copied image takes: its own, made of characters that
// need no escaping in a uri.
std::string PlainName(const fs::path& source) {
  std::string name = source.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  // Prevents hidden or empty names: ".png" becomes "texture.png". Other characters were replaced
  // above, as in "wood grain.png" to "wood_grain.png".
  if (name.empty() || name[0] == '.') name = "texture" + name;
  return name;
}

bool SameBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // Comparing sizes first avoids reading a file that cannot match.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != bytes.size() || ec) return false;
  std::vector<uint8_t> there;
  std::string ignored;
  return ReadWholeFile(file.string(), there, bytes.size(), ignored) && there == bytes;
}

// Copies of the images of a .gltf, each under a name that is free in both
// the staging and the target folder or that the target folder already holds
// with the same bytes.
class ImageCopies {
 public:
  ImageCopies(const fs::path& staging, const fs::path& target) : m_Staging(staging), m_Target(target) {}

  bool Place(const fs::path& source, const std::vector<uint8_t>& bytes, std::string& name, std::string& error) {
    // An image used again under the same path gets the name it was given before, with no second
    // copy.
    if (auto it = m_Named.find(source); it != m_Named.end()) {
      name = it->second;
      return true;
    }
    const std::string plain = PlainName(source);
    const fs::path p(plain);
    for (int n = 0; n < 1000; ++n) {
      // Two different files called wood.png become wood.png and wood-1.png; the search ends after
      // wood-999.png.
      name = n == 0 ? plain : p.stem().string() + "-" + std::to_string(n) + p.extension().string();
      std::error_code ec;
      // The set is needed as well as the staging folder, because a name reused from the target
      // folder leaves no file in staging.
      if (m_Taken.count(name) || fs::exists(m_Staging / name, ec)) continue;
      // The link itself is examined, so a dangling link in the target folder still counts as an
      // occupied name.
      if (fs::exists(fs::symlink_status(m_Target / name, ec))) {
        // An identical file already in the target is reused and nothing is staged; a different one
        // is never replaced, and the next name is tried.
        if (!SameBytes(m_Target / name, bytes)) continue;
      } else {
        std::ofstream out(m_Staging / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
          error = "cannot copy the texture " + plain;
          return false;
        }
      }
      m_Taken.insert(name);
      m_Named.emplace(source, name);
      return true;
    }
    error = "no free name for the texture " + plain;
    return false;
  }

 private:
  fs::path m_Staging, m_Target;
  std::set<std::string> m_Taken;
  std::map<fs::path, std::string> m_Named;
};

bool FinishImages(GltfDocument& doc, const fs::path& staging, const fs::path& target, std::string& error) {
  if (!doc.json.contains("images") || !doc.json["images"].is_array()) return true;
  ImageCopies copies(staging, target);
  for (json& image : doc.json["images"]) {
    if (!image.is_object() || !image.contains("uri") || !image["uri"].is_string()) continue;
    const std::string uri = image["uri"].get<std::string>();
    if (uri.rfind("data:", 0) == 0) continue;
    // At this stage the uri is a path on this machine; a relative one is resolved against the
    // current directory, not the staging folder.
    const fs::path source = fs::absolute(fs::path(uri));
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(source.string(), bytes, kMaxImageBytes, error)) {
      error = std::string("cannot read the texture ").append(source.filename().string()).append(": ").append(error);
      return false;
    }
    // The type is judged from the content, so a wrong file extension does not matter.
    const char* mime = ImageMimeType(bytes.data(), bytes.size());
    if (!mime) {
      error = "the texture " + source.filename().string() + " is neither PNG nor JPEG";
      return false;
    }
    if (doc.glb) {
      // An image may have a uri or a buffer view but not both, so the uri must go once the bytes
      // are embedded.
      image.erase("uri");
      image["bufferView"] = AppendView(doc, bytes.data(), bytes.size(), false);
      image["mimeType"] = mime;
    } else {
      std::string name;
      if (!copies.Place(source, bytes, name, error)) return false;
      image["uri"] = name;
    }
  }
  return true;
}

// Walks the whole tree, including the contents of extensions, so nested ones are found too. The
// set removes duplicates and gives the list a stable order.
void CollectExtensions(const json& value, std::set<std::string>& names) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() == "extensions" && it->is_object())
        for (auto e = it->begin(); e != it->end(); ++e) names.insert(e.key());
      CollectExtensions(*it, names);
    }
  } else if (value.is_array()) {
    for (const json& v : value) CollectExtensions(v, names);
  }
}

void FinishExtensionLists(json& doc) {
  std::set<std::string> used;
  CollectExtensions(doc, used);
  // glTF does not allow these lists to be empty, so an empty one is removed.
  if (used.empty())
    doc.erase("extensionsUsed");
  else
    doc["extensionsUsed"] = used;
  // Requirements that nothing in the document uses any more are dropped, so that a reader does not
  // reject the file over them; no new ones are added.
  if (doc.contains("extensionsRequired") && doc["extensionsRequired"].is_array()) {
    json required = json::array();
    for (const json& name : doc["extensionsRequired"])
      if (name.is_string() && used.count(name.get<std::string>())) required.push_back(name);
    if (required.empty())
      doc.erase("extensionsRequired");
    else
      doc["extensionsRequired"] = required;
  }
}

}  // namespace

bool FinishGltfDocument(GltfDocument& doc, const fs::path& stagingFolder, const GltfFinishOptions& options,
                        std::string& error) {
  FinishColours(doc, options.exposure);
  FinishEmission(doc.json);
  // On failure the document is already partly changed and should be discarded.
  if (!FinishImages(doc, stagingFolder, options.targetFolder, error)) return false;
  FinishExtensionLists(doc.json);
  return true;
}

bool FinishGltfFile(const fs::path& staged, const GltfFinishOptions& options, std::string& error) {
  GltfDocument doc;
  if (!ReadGltfDocument(staged, doc, error)) return false;
  if (!FinishGltfDocument(doc, staged.parent_path(), options, error)) return false;
  // Reached only when every step has succeeded, so a failed finish leaves the staged glTF file as
  // it was, though textures already copied stay in the folder.
  return WriteGltfDocument(staged, doc, error);
}
