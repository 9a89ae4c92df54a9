#pragma once
// Writing the setup archive that ORV_Archive reads: the program padded to
// ORV_ARCHIVE_OFFSET, then one record per file. A file's data is one zlib
// stream when that is smaller than the file, otherwise the bytes as they are
// (the stored size then equals the unpacked size, which is how a reader tells
// the two apart).

#include <cstdint>
#include <string>
#include <vector>

// Pads the program with zero bytes to ORV_ARCHIVE_OFFSET; false, with why,
// when it is already larger.
bool Orv_PadProgram(std::vector<unsigned char>& program, std::string* why = nullptr);

// Appends the record of one file. False, with why, when the name is not a
// plain file name, the name or the destination is longer than 254 bytes or
// holds a zero byte, or the data is larger than ORV_ARCHIVE_MAXENTRYSIZE.
bool Orv_AppendArchiveRecord(std::vector<unsigned char>& archive, const std::string& name,
                             const std::string& destination, uint32_t flags, const std::vector<unsigned char>& data,
                             std::string* why = nullptr);
