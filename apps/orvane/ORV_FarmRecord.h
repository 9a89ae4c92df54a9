#pragma once
// The small file a farm job leaves in its folder (farm-job.txt), so that
// `orvane farm status` finds the job again: the job id, the frames and the
// output pattern, one "key=value" line each.

#include <string>

#include "apps/orvane/ORV_FarmShares.h"

struct ORV_FarmRecord {
  std::string job;  // Slurm's job id (digits)
  ORV_FrameRange frames;
  std::string pattern;
  int tasks = 1;
};

// The record's text.
std::string Orv_FarmRecordText(const ORV_FarmRecord& record);
// Reads the record of folder. False with the reason when the file is missing
// or does not hold a whole record.
bool Orv_FarmReadRecord(const std::string& folder, ORV_FarmRecord& record, std::string& error);
// Writes the record into folder, replacing an older one once the new one is
// whole.
bool Orv_FarmWriteRecord(const std::string& folder, const ORV_FarmRecord& record, std::string& error);
