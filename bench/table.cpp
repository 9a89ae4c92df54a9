// ORV_Table::Append of pointers: the time per element must stay flat as the
// table grows (amortized constant append), here 100k and 1M elements.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/ORV_Table.h"

namespace {

void BM_TableAppendPointers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int dummy = 0;
  for (auto _ : state) {
    ORV_Table<int*> table;
    for (int i = 0; i < n; ++i) table.Append(&dummy + (i & 7));
    benchmark::DoNotOptimize(table.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

// The gathering pattern of the parsers: Clear, Reserve(10), Append..., Shrink.
void BM_TableGatherAndShrink(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int dummy = 0;
  ORV_Table<int*> table;
  for (auto _ : state) {
    table.Clear();
    table.Reserve(10);
    for (int i = 0; i < n; ++i) table.Append(&dummy);
    table.Shrink();
    benchmark::DoNotOptimize(table.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

// Reference: std::vector push_back of the same pointers.
void BM_VectorPushBackPointers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int dummy = 0;
  for (auto _ : state) {
    std::vector<int*> v;
    for (int i = 0; i < n; ++i) v.push_back(&dummy + (i & 7));
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_TableAppendPointers)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oN);
BENCHMARK(BM_TableGatherAndShrink)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oN);
BENCHMARK(BM_VectorPushBackPointers)->Arg(100000)->Arg(1000000);
