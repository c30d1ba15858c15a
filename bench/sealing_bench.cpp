// Sealing cost per message: every message to and from the server is sealed and opened once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "net/dm.hpp"
#include "support/fernet_key.hpp"

namespace {

void BM_SealThenOpen64Bytes(benchmark::State& state) {
    const auto sealer =
        corvalith::dm::PayloadSealer::create(corvalith::testing::fresh_fernet_key());
    if (!sealer) {
        state.SkipWithError("cannot build a sealer");
        return;
    }
    const std::vector<std::uint8_t> message(64, 0x5a);
    for (auto _ : state) {
        const std::string token = sealer->seal(message);
        auto opened = sealer->open(token);
        if (!opened) std::abort();
        benchmark::DoNotOptimize(opened->data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SealThenOpen64Bytes);

}  // namespace
