// corvalith-server: a game server for a local or friendly game. Run it in a game folder: it reads
// the port and the network key from ./corvalith.json (or the CORVALITH_* variables), keeps its
// accounts in ./accounts.json and logs to ./corvalith-server.log and the standard error stream.
//   corvalith-server [--world DIR] [--bots N]
#ifdef _WIN32
#include <windows.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "config/deployment.hpp"
#include "core/log.hpp"
#include "net/enet/runtime.hpp"
#include "server/enet_edge.hpp"
#include "server/options.hpp"
#include "server/server.hpp"

namespace corvalith::server {
namespace {

constexpr const char* kAccountsFile = "accounts.json";
constexpr const char* kLogFile = "corvalith-server.log";

std::atomic<bool> g_stop{false};

void request_stop(int) {
    g_stop.store(true);
}

#ifdef _WIN32
// Control-C, Control-Break, closing the console window, logging off and shutting down. The handler
// runs on a thread of its own; the server loop sees the flag within one pass.
BOOL WINAPI on_console_event(DWORD) {
    request_stop(0);
    return TRUE;
}

void install_stop_handlers() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
}
#else
void install_stop_handlers() {
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
#endif

Result<> serve(const CommandLine& line) {
    auto logger = log::get("server");
    TRY_ASSIGN(const config::ServerDeployment deployment, config::load_server_deployment());
    TRY_ASSIGN(World world, World::load(line.world));
    TRY_ASSIGN(AccountStore accounts, AccountStore::open(kAccountsFile));
    logger->info("Accounts: {} in {}", accounts.size(), kAccountsFile);
    TRY_ASSIGN(const net::EnetRuntime runtime, net::EnetRuntime::create());
    const Clock& clock = steady_clock();
    auto edge = EnetEdge::create(runtime, deployment.server_port, deployment.network_key, clock);
    if (!edge) {
        return fail(
            Error("cannot listen on port " + std::to_string(deployment.server_port), edge.error()));
    }
    Server server(std::move(world), std::move(accounts), clock,
                  ServerOptions{line.bots, std::random_device{}()});
    install_stop_handlers();
    logger->info("Listening on port {} with {} bots", (*edge)->port(), line.bots);
    (*edge)->run(server, g_stop);
    logger->info("Server stopped");
    return ok();
}

}  // namespace
}  // namespace corvalith::server

int main(int argc, char** argv) {
    using namespace corvalith;
    auto logger = log::get("server");
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto line = server::parse_command_line(args, CORVALITH_DEMO_WORLD);
    if (!line) {
        std::fprintf(stderr, "%s\n%s\n", line.error().message().c_str(), server::kUsage);
        return 2;
    }
    if (line->help) {
        std::printf("%s\n", server::kUsage);
        return 0;
    }
    if (auto configured = log::configure(server::kLogFile); !configured) {
        logger->error("{}", configured.error().message());
        return 1;
    }
    if (auto served = server::serve(*line); !served) {
        logger->error("{}", served.error().message());
        return 1;
    }
    return 0;
}
