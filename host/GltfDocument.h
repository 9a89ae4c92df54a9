#pragma once
// A glTF 2.0 file as its JSON and the bytes of its first buffer, read from
// and written back to either form of the format: a .gltf (JSON text, the
// buffer in a file beside it that its relative uri names) or a .glb (the
// binary container of a JSON chunk and a BIN chunk that holds the buffer).
//
// Reading is bounded (kMaxGltfBytes per file) and never throws: malformed
// containers, JSON or buffer references give false and a message. Data URIs
// and buffers beyond the first are left as they are and not read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

inline constexpr uint64_t kMaxGltfBytes = uint64_t(1) << 31;

// The implicit moves only move the json value, vector and string, none of
// which throws.
struct GltfDocument {  // NOLINT(bugprone-exception-escape)
  nlohmann::json json;
  std::vector<uint8_t> bin;  // buffer 0; empty when the file has none to read
  bool glb = false;          // the container form
  std::string binUri;        // .gltf: the uri of buffer 0's file, if it has one
};

// Only the JSON of path (.gltf text or a .glb's JSON chunk, by signature).
bool ReadGltfJson(const std::filesystem::path& path, nlohmann::json& json, std::string& error);
// The JSON and buffer 0.
bool ReadGltfDocument(const std::filesystem::path& path, GltfDocument& doc, std::string& error);
// Writes doc to path in its form (a .gltf also writes buffer 0 to binUri
// beside it), with buffer 0's byteLength set to the bytes written. False
// with a message when a file cannot be written completely.
bool WriteGltfDocument(const std::filesystem::path& path, GltfDocument& doc, std::string& error);
