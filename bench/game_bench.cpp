// The game's figures: server messages absorbed per second by the real client's loop (one message
// per tick, so this is the loop's rate while a connection is open), and the cost of one game tick
// with 200 other players on the map and 50 ambiences. Printed as counters, never asserted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/trace.hpp"
#include "game/game_screen.hpp"
#include "net/dm.hpp"
#include "shell/context.hpp"
#include "support/audio_samples.hpp"
#include "support/scripted_game.hpp"
#include "support/silent_screen.hpp"
#include "support/test_context.hpp"

namespace corvalith {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The real client (needs DISPLAY: ./dev.sh bench starts Xvfb) logs in to a loopback peer, which
// then sends chats as fast as it can; the rate is read from the trace's "recv" times.
void BM_MessagesAbsorbedPerSecond(benchmark::State& state) {
    constexpr int kMessages = 5000;
    for (auto _ : state) {
        testing::ScriptedGame game;
        game.save_credentials("bench", "bench password");
        auto client = game.start();
        net::Packet connected;
        connected.mutable_connected();
        if (!game.log_in(connected)) {
            state.SkipWithError("the client did not log in (is there a display?)");
            return;
        }
        for (int i = 0; i < kMessages; ++i) {
            net::Packet chat;
            chat.mutable_chat()->set_message("message " + std::to_string(i));
            game.server.send(chat);
            if (i % 200 == 0) game.server.service(0);
        }
        game.server.flush();
        const std::string last = "message " + std::to_string(kMessages - 1);
        if (!game.wait_spoken(last, 120s)) {
            state.SkipWithError("the messages did not all arrive");
            return;
        }
        long first_ms = -1, last_ms = -1, count = 0;
        for (const auto& e : game.folder.events()) {
            if (e["event"] != "recv" || e["message"] != "chat") continue;
            if (first_ms < 0) first_ms = e["ms"].get<long>();
            last_ms = e["ms"].get<long>();
            ++count;
        }
        const double seconds = std::max(1L, last_ms - first_ms) / 1000.0;
        state.counters["messages_per_second"] = static_cast<double>(count - 1) / seconds;
        client->kill();
    }
}
BENCHMARK(BM_MessagesAbsorbedPerSecond)->Iterations(1)->Unit(benchmark::kSecond);

// A logged-in game screen on the fake connection: 200 players on the local map (their beacons
// sound every 600 ms), 50 ambiences of which 25 surround the player, and 1 ms of the manual clock
// per tick, so beacons come due as they would in play.
struct TickBench {
    TickBench() {
        previous = fs::current_path();
        fs::current_path(t.dir());
        auto sealer = dm::PayloadSealer::create(testing::kTestKey);
        const auto tone = testing::sine_wav(1, 22050, 0.2);
        const std::string token = sealer->seal(std::span<const std::uint8_t>(tone));
        std::string map = "map field\nmaxx 2000\ntile 0 2000 0 0 grass\n";
        for (int i = 0; i < 50; ++i) {
            const std::string path = "sounds/ambience/a" + std::to_string(i) + ".mp3";
            testing::write_bytes(path, token.data(), token.size());
            const int x = i < 25 ? 0 : 500;
            map += "ambience " + std::to_string(x) + " " + std::to_string(x + 100) + " 0 5 " +
                   path + "\n";
        }
        testing::write_bytes("sounds/player/beacon.mp3", token.data(), token.size());

        if (!states.push(std::make_unique<testing::SilentScreen>(), t.ctx())) std::abort();
        t->settings.set("user", "bench");
        t->settings.set("password", "bench password");
        auto screen = std::make_unique<GameScreen>(AccountMode::Login, t.clock());
        game = screen.get();
        if (!states.push(std::move(screen), t.ctx())) std::abort();
        t.connection().come_up();
        tick();
        net::Packet connected;
        connected.mutable_connected();
        t.connection().inject(connected);
        net::Packet parse;
        parse.mutable_parse_map()->set_data(map);
        t.connection().inject(parse);
        for (int i = 0; i < 4; ++i) tick();
        for (int i = 0; i < 200; ++i) {
            world::PlayerState player(t.clock(), "player" + std::to_string(i));
            player.x = i * 10;
            player.map.set_name("field");
            game->session().remote_players.push_back(std::move(player));
        }
        trace::set_sink({});  // as in play: no trace unless asked for
    }
    ~TickBench() { fs::current_path(previous); }
    void tick() {
        t.press({});
        states.tick(t.ctx()).value();
    }

    testing::TestContext t;
    StateManager states;
    GameScreen* game = nullptr;
    fs::path previous;
};

void BM_GameTick200Players50Ambiences(benchmark::State& state) {
    TickBench bench;
    if (bench.game->session().ambiences.size() != 50 ||
        bench.game->session().me.map.name() != "field") {
        state.SkipWithError("the map did not load");
        return;
    }
    for (auto _ : state) {
        bench.t.clock().advance(1ms);
        bench.tick();
    }
}
BENCHMARK(BM_GameTick200Players50Ambiences)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvalith
