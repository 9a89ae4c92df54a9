#pragma once
// Reads a whole file into memory, refusing files larger than maxBytes so that
// a huge or endless input cannot exhaust memory.

#include <cstdint>
#include <string>
#include <vector>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes, std::string& error);
