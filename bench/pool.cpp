// Pool allocation of 56-byte objects (the size of the environment entities)
// against the general heap: bulk allocation then release, and steady churn.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/ORV_MemoryPool.h"

namespace {

struct Object56 {
  char m_Bytes[56];
};

// Allocates n objects, then frees them in allocation order or, reversed, so
// that every block empties from its last-handed slot.
template <bool kReverse>
void PoolBulk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ORV_MemoryPool pool;
  std::vector<void*> objects(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) objects[i] = pool.New(sizeof(Object56));
    benchmark::DoNotOptimize(objects.data());
    for (int i = 0; i < n; ++i) pool.Free(objects[kReverse ? n - 1 - i : i]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PoolNewFreeBulk(benchmark::State& state) { PoolBulk<false>(state); }
void BM_PoolNewFreeReverse(benchmark::State& state) { PoolBulk<true>(state); }

void BM_HeapNewDeleteBulk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Object56*> objects(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) objects[i] = new Object56;
    benchmark::DoNotOptimize(objects.data());
    for (int i = 0; i < n; ++i) delete objects[i];
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// A live set of n objects; each step frees one (spread over all blocks) and
// allocates one.
template <bool kPool>
void Churn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ORV_MemoryPool pool;
  std::vector<void*> objects(n);
  for (int i = 0; i < n; ++i) objects[i] = kPool ? pool.New(sizeof(Object56)) : static_cast<void*>(new Object56);
  size_t k = 0;
  for (auto _ : state) {
    k = (k + 7919) % n;
    if (kPool) {
      pool.Free(objects[k]);
      objects[k] = pool.New(sizeof(Object56));
    } else {
      delete static_cast<Object56*>(objects[k]);
      objects[k] = new Object56;
    }
    benchmark::DoNotOptimize(objects[k]);
  }
  for (void* p : objects) {
    if (kPool) {
      pool.Free(p);
    } else {
      delete static_cast<Object56*>(p);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PoolChurn(benchmark::State& state) { Churn<true>(state); }
void BM_HeapChurn(benchmark::State& state) { Churn<false>(state); }

}  // namespace

BENCHMARK(BM_PoolNewFreeBulk)->Arg(1000)->Arg(100000);
BENCHMARK(BM_HeapNewDeleteBulk)->Arg(1000)->Arg(100000);
BENCHMARK(BM_PoolNewFreeReverse)->Arg(100000);
BENCHMARK(BM_PoolChurn)->Arg(100000);
BENCHMARK(BM_HeapChurn)->Arg(100000);
