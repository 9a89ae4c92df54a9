// ORV_Table::Append of pointers: the time per element must stay flat as the
// table grows (amortized constant append), here 100k and 1M elements, with
// std::vector::push_back as the reference.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/ORV_Table.h"

namespace {

void Add(ORV_Table<int*>& table, int* p) { table.Append(p); }
void Add(std::vector<int*>& vector, int* p) { vector.push_back(p); }

template <class Container>
void AppendPointers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int dummy[8] = {};
  for (auto _ : state) {
    Container container;
    for (int i = 0; i < n; ++i) Add(container, dummy + (i & 7));
    benchmark::DoNotOptimize(container.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

void BM_TableAppendPointers(benchmark::State& state) { AppendPointers<ORV_Table<int*>>(state); }
void BM_VectorPushBackPointers(benchmark::State& state) { AppendPointers<std::vector<int*>>(state); }

// The gathering pattern of the parsers on a reused table: Clear, Reserve(10),
// Append..., Shrink.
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

}  // namespace

BENCHMARK(BM_TableAppendPointers)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oN);
BENCHMARK(BM_TableGatherAndShrink)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oN);
BENCHMARK(BM_VectorPushBackPointers)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oN);
