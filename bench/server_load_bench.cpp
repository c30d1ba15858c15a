// Load on the real corvalith-server: many scripted players (100 by default) on one ENet host in
// this process log in on the demo world's main map and walk at the game client's step rate (one
// Move every 200 ms) for 30 seconds. Printed, never asserted: the relays lost (expected: none), the
// relay delay from a Move's sending to its arrival at each other player (50th and 99th percentile
// of a sample, target p99 under 20 ms), and the server's CPU use over the walk (target under 25 %
// of a core). The players share the machine with the server: on a busy machine both wait for the
// CPU, and the delays say more about that than about the server.
// CORVALITH_LOAD_CLIENTS and CORVALITH_LOAD_SECONDS change the size and length of the run.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "net/codec.hpp"
#include "net/dm.hpp"
#include "net/enet/event.hpp"
#include "net/enet/host.hpp"
#include "net/enet/packet.hpp"
#include "net/enet/peer.hpp"
#include "server/accounts.hpp"
#include "support/enet_runtime.hpp"
#include "support/fernet_key.hpp"
#include "support/process.hpp"
#include "support/scripted_client.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One relay in this many is opened and timed; all are counted.
constexpr std::size_t kDelaySample = 4;

int env_int(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// The server's user and system CPU time so far.
std::chrono::duration<double> cpu_time(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses: utime and stime are the 12th and
    // 13th of them.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i >= 12) ticks += std::stod(field);
    }
    return std::chrono::duration<double>(ticks / static_cast<double>(sysconf(_SC_CLK_TCK)));
}

struct Player {
    ENetPeer* peer = nullptr;
    std::string name;
    bool logged_in = false;
    int steps = 0;
    Clock::time_point next_step;
    std::vector<Clock::time_point> sent;  // when each step (x = index + 1) left
};

class LoadRun {
  public:
    LoadRun(int clients, std::string key)
        : key_(std::move(key)), sealer_(*dm::PayloadSealer::create(key_)) {
        players_.resize(static_cast<std::size_t>(clients));
        for (int i = 0; i < clients; ++i)
            players_[static_cast<std::size_t>(i)].name = "walker" + std::to_string(i);
        by_name_.reserve(players_.size());
        testing::shared_enet_runtime();
        host_ = std::move(
            *net::enet::create_bound_host(ENetAddress{ENET_HOST_ANY, 0}, players_.size() + 8));
        // One socket for a hundred players' traffic: room for it, as the server makes.
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
    }

    void connect(std::uint16_t port) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        for (std::size_t i = 0; i < players_.size(); ++i) {
            players_[i].peer = enet_host_connect(host_.get(), &address, 100, 0);
            players_[i].peer->data = reinterpret_cast<void*>(i);
        }
    }

    void send(Player& player, const net::Packet& packet) {
        const std::string token = sealer_.seal(*net::encode(packet));
        net::enet::Peer(player.peer)
            .send(0, net::enet::make_reliable_packet(
                         {reinterpret_cast<const std::uint8_t*>(token.data()), token.size()}));
    }

    // Services the host and handles every event, serving again while the socket has more (ENet
    // reads at most 256 datagrams per service, and acknowledgements make no event).
    void pump(std::uint32_t timeout_ms) {
        auto event = net::enet::service(*host_, timeout_ms);
        for (int round = 0; event; ++round) {
            while (event && *event) {
                handle(**event);
                event = net::enet::check_events(*host_);
            }
            enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
            if (!event || round == 16 || enet_socket_wait(host_->socket, &condition, 0) != 0 ||
                (condition & ENET_SOCKET_WAIT_RECEIVE) == 0) {
                break;
            }
            event = net::enet::service(*host_, 0);
        }
    }

    void handle(net::enet::Event& event) {
        Player& player = players_[reinterpret_cast<std::size_t>(event.peer->data)];
        if (event.kind == net::enet::EventKind::Connect) {
            ++connected_;
            net::Packet login;
            login.mutable_login()->set_user(player.name);
            login.mutable_login()->set_password("password1");
            send(player, login);
            return;
        }
        if (event.kind != net::enet::EventKind::Receive) return;
        const auto now = Clock::now();
        if (walking_) {
            // Only relayed Moves arrive now: every one counts, and one in kDelaySample is opened
            // to time it, which keeps this process from taking the CPU the server should get.
            if (++relays_received_ % kDelaySample != 0) return;
        }
        auto packet = net::decode(*sealer_.open(net::enet::packet_bytes(*event.packet)));
        if (packet->has_connected()) {
            player.logged_in = true;
            ++logged_in_;
        } else if (packet->has_move() && walking_) {
            const auto& move = packet->move();
            auto sender = by_name_.find(move.who());
            if (sender == by_name_.end()) return;
            const Player& from = players_[sender->second];
            const auto step = static_cast<std::size_t>(move.x() - 1);
            if (step >= from.sent.size()) return;
            delays_.push_back(
                std::chrono::duration<double, std::milli>(now - from.sent[step]).count());
        }
    }

    bool wait(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            pump(1);
        }
        return true;
    }

    void walk(std::chrono::seconds length) {
        for (std::size_t i = 0; i < players_.size(); ++i) by_name_[players_[i].name] = i;
        walking_ = true;
        const auto start = Clock::now();
        // Spread the players over the first step interval, as real players would be.
        for (std::size_t i = 0; i < players_.size(); ++i)
            players_[i].next_step =
                start + 200ms * static_cast<long>(i) / static_cast<long>(players_.size());
        const auto end = start + length;
        while (Clock::now() < end) {
            const auto now = Clock::now();
            for (Player& player : players_) {
                if (now < player.next_step) continue;
                player.next_step += 200ms;
                net::Packet move;
                move.mutable_move()->set_x(++player.steps);
                move.mutable_move()->set_y(0);
                player.sent.push_back(Clock::now());
                send(player, move);
            }
            pump(1);
        }
    }

    std::size_t sent_moves() const {
        std::size_t total = 0;
        for (const Player& player : players_) total += player.sent.size();
        return total;
    }

    std::vector<Player>& players() { return players_; }
    std::vector<double>& delays() { return delays_; }
    std::size_t relays_received() const { return relays_received_; }
    int connected() const { return connected_; }
    int logged_in() const { return logged_in_; }

  private:
    std::string key_;
    dm::PayloadSealer sealer_;
    net::enet::HostPtr host_;
    std::vector<Player> players_;
    std::unordered_map<std::string, std::size_t> by_name_;
    std::vector<double> delays_;
    std::size_t relays_received_ = 0;
    int connected_ = 0;
    int logged_in_ = 0;
    bool walking_ = false;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[index];
}

void BM_ServerLoadWalkingPlayers(benchmark::State& state) {
    const int clients = env_int("CORVALITH_LOAD_CLIENTS", 100);
    const auto length = std::chrono::seconds(env_int("CORVALITH_LOAD_SECONDS", 30));
    for (auto _ : state) {
        testing::TempDir dir;
        const std::string key = testing::fresh_fernet_key();
        const std::uint16_t port = testing::free_udp_port();
        std::ofstream(dir.path() / "corvalith.json")
            << nlohmann::json{{"server_port", port}, {"network_key", key}}.dump();
        {
            // The smallest work factor the store accepts keeps a hundred logins quick; hashing
            // is not what this run measures.
            auto accounts = server::AccountStore::open(dir.path() / "accounts.json", 1000);
            for (int i = 0; i < clients; ++i)
                (void)accounts->create("walker" + std::to_string(i), "password1", "");
        }
        testing::ProcessOptions options;
        options.argv = {(testing::binary_dir() / "corvalith-server").string(), "--world",
                        (testing::source_dir() / "tools/server/world").string()};
        options.cwd = dir.path();
        options.stderr_file = dir.path() / "stderr.txt";
        options.env = {{"CORVALITH_CONFIG", std::nullopt}};
        testing::Process server(options);
        if (!testing::wait_until(
                [&] {
                    return testing::read_file(dir.path() / "stderr.txt").find("Listening") !=
                           std::string::npos;
                },
                10s)) {
            state.SkipWithError("the server did not start");
            return;
        }

        LoadRun run(clients, key);
        run.connect(port);
        if (!run.wait([&] { return run.logged_in() == clients; }, 60s)) {
            const std::string why = std::to_string(run.connected()) + " connected, " +
                                    std::to_string(run.logged_in()) + " logged in of " +
                                    std::to_string(clients) + "; the server said:\n" +
                                    testing::read_file(dir.path() / "stderr.txt");
            state.SkipWithError(why.c_str());
            return;
        }
        // Let the arrivals' Online messages drain before the clock starts.
        run.wait([] { return false; }, 2s);
        run.delays().clear();

        const auto cpu_before = cpu_time(server.pid());
        const auto wall_before = Clock::now();
        run.walk(length);
        const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
        const double cpu = (cpu_time(server.pid()) - cpu_before).count();
        const std::size_t expected = run.sent_moves() * static_cast<std::size_t>(clients - 1);
        run.wait([&] { return run.relays_received() >= expected; }, 5s);

        const double lost =
            static_cast<double>(expected) - static_cast<double>(run.relays_received());
        state.counters["players"] = clients;
        state.counters["moves_sent"] = static_cast<double>(run.sent_moves());
        state.counters["relays_expected"] = static_cast<double>(expected);
        state.counters["relays_lost"] = lost;
        state.counters["relay_p50_ms"] = percentile(run.delays(), 0.50);
        state.counters["relay_p99_ms"] = percentile(run.delays(), 0.99);
        state.counters["server_cpu_percent"] = 100.0 * cpu / wall;
        std::printf(
            "server load: %d players, %zu moves, %zu relays expected, %.0f lost, p50 %.2f ms, "
            "p99 %.2f ms, server CPU %.1f %% of one core\n",
            clients, run.sent_moves(), expected, lost, percentile(run.delays(), 0.50),
            percentile(run.delays(), 0.99), 100.0 * cpu / wall);
        ::kill(server.pid(), SIGTERM);
        server.wait_for(5s);
    }
}
BENCHMARK(BM_ServerLoadWalkingPlayers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace corvalith
