// Chunked block file throughput: a solution-like stream of element records
// (a vector, a colour, two integers, a float) staged in 100000-byte chunks,
// written and read back. Bytes counted are the values' bytes, not the file's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "files/ORV_CBFile.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Vector3.h"

namespace {

// 36 bytes of values per record, so 160,000 records count as 5,760,000 bytes per iteration.
constexpr int kRecordBytes = 12 + 12 + 4 + 4 + 4;

std::string BenchPath() { return "/tmp/orv_bench_cbfile_" + std::to_string(static_cast<long>(getpid())) + ".orv"; }

// The order of the writes is the record's layout: BM_Read must make the matching reads in the same
// order, so change both together.
void WriteRecords(const std::string& path, int records) {
  ORV_CBFile f(path.c_str(), ORV_CBFILE_WRITE, 100000, 117);
  f.StartBlock("OENV");
  for (int i = 0; i < records; ++i) {
    float x = static_cast<float>(i);
    f.WriteVector(ORV_Vector3(x, x * 0.5f, 1.0f));
    f.WriteColor(ORV_Color3(0.25f, x * 1e-3f, 0.5f));
    f.WriteInt(i);
    // Every seventh record holds -1 and the others the preceding index: record 7 writes -1, record
    // 8 writes 7.
    f.WriteInt(i % 7 == 0 ? -1 : i - 1);
    f.WriteFloat(x * 0.01f);
  }
  f.Close();
}

void BM_Write(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string path = BenchPath();
  for (auto _ : state) WriteRecords(path, records);
  state.SetBytesProcessed(state.iterations() * records * kRecordBytes);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    // Comparing this with the 36 value bytes shows what the format adds per record.
    state.counters["file_bytes_per_record"] = static_cast<double>(std::ftell(f)) / records;
    std::fclose(f);
  }
  std::remove(path.c_str());
}

void BM_Read(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string path = BenchPath();
  // The input is written once before the loop, so only opening, reading and closing are timed.
  WriteRecords(path, records);
  for (auto _ : state) {
    ORV_CBFile f(path.c_str(), ORV_CBFILE_READ, 0, 0);
    f.StartBlock("OENV");
    ORV_Vector3 v;
    ORV_Color3 c;
    int32_t a, b;
    float s;
    for (int i = 0; i < records; ++i) {
      f.ReadVector(v);
      f.ReadColor(c);
      f.ReadInt(a);
      f.ReadInt(b);
      f.ReadFloat(s);
    }
    // Only the last float is handed to the optimizer barrier; the earlier reads overwrite the same
    // locals.
    benchmark::DoNotOptimize(s);
    f.Close();
  }
  state.SetBytesProcessed(state.iterations() * records * kRecordBytes);
  std::remove(path.c_str());
}

BENCHMARK(BM_Write)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace
