// Wire-path figures: encode-and-seal and open-and-decode of a Move, and the round trip of a Ping
// through a loopback server that answers with a Pong. Printed, never asserted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "net/client.hpp"
#include "net/codec.hpp"
#include "net/dm.hpp"
#include "support/enet_runtime.hpp"
#include "support/fernet_key.hpp"
#include "support/loopback_server.hpp"

namespace corvalith::net {
namespace {

Packet sample_move() {
    Packet packet;
    auto* move = packet.mutable_move();
    move->set_who("ann");
    move->set_map("main");
    move->set_x(120);
    move->set_y(4);
    move->set_direction(0);
    return packet;
}

// Ends the process when the key yields no sealer, because no benchmark here can run without one;
// otherwise the sealer is moved out of the result of create.
dm::PayloadSealer make_sealer(const std::string& key) {
    auto sealer = dm::PayloadSealer::create(key);
    if (!sealer) std::abort();
    return std::move(*sealer);
}

void BM_EncodeAndSealMove(benchmark::State& state) {
    dm::PayloadSealer sealer = make_sealer(testing::fresh_fernet_key());
    Packet move = sample_move();
    for (auto _ : state) {
        // Encoding happens inside the loop, so the time per item covers encode plus seal of the
        // same Move.
        auto bytes = encode(move);
        std::string token = sealer.seal(*bytes);
        benchmark::DoNotOptimize(token);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeAndSealMove);

void BM_OpenAndDecodeMove(benchmark::State& state) {
    dm::PayloadSealer sealer = make_sealer(testing::fresh_fernet_key());
    // Sealed once before the loop: every iteration opens and decodes this one token, so only open
    // and decode are timed.
    std::string token = sealer.seal(*encode(sample_move()));
    for (auto _ : state) {
        auto plaintext = sealer.open(token);
        auto packet = decode(*plaintext);
        benchmark::DoNotOptimize(packet);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenAndDecodeMove);

// One iteration: the client sends a Ping; the server answers each Ping with a Pong; the client
// polls until the Pong is opened.
void BM_PingRoundTripOverLoopback(benchmark::State& state) {
    // Server and client share one fresh key, so each can open what the other seals.
    std::string key = testing::fresh_fernet_key();
    testing::LoopbackServer server(key);
    auto connected =
        NetClient::connect(testing::shared_enet_runtime(), "127.0.0.1", server.port(), key);
    if (!connected) {
        state.SkipWithError(connected.error().message().c_str());
        return;
    }
    NetClient& client = *connected;
    // Services both ends until the client reports Up and the server sees it; a Ping sent earlier
    // could wait on the handshake and skew the first iteration.
    while (client.phase() != NetPhase::Up || !server.has_client()) {
        server.service();
        client.poll();
    }
    Packet ping;
    ping.mutable_ping();
    Packet pong;
    pong.mutable_pong();
    // Counts the server's received packets already looked at, so across iterations each Ping gets
    // one Pong and no earlier one is answered twice.
    std::size_t answered = 0;
    for (auto _ : state) {
        (void)client.send(ping);
        bool got_pong = false;
        while (!got_pong) {
            client.poll();
            server.service();
            while (answered < server.received().size()) {
                if (server.received()[answered++].has_ping()) server.send(pong);
            }
            server.flush();
            got_pong = client.received().has_value();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// Real time, because each iteration mostly waits on loopback sockets, which CPU time would leave
// out.
BENCHMARK(BM_PingRoundTripOverLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace corvalith::net
