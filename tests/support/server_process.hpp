// The real corvalith-server for end-to-end tests: a game folder with its configuration, the server
// started in it, and scripted clients connected to it.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/fernet_key.hpp"
#include "support/process.hpp"
#include "support/scripted_client.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::testing {

struct ServerSetup {
    // Given after "--world <the demo world>", so a later --world wins.
    std::vector<std::string> args{};
    // Written as corvalith.json instead of {server_port, network_key}.
    std::optional<nlohmann::json> config{};
    std::string key = fresh_fernet_key();
};

// CORVALITH_SERVER_EXE names the Windows build of the server (corvalith-server.exe) to run under
// Wine in place of the Linux one, so that the same clients play against it; nullptr when unset.
// Wine must be ready (WINEPREFIX and a running wineserver, as tools/windows/run_tests.sh leaves
// them).
const char* windows_server();

class ServerProcess {
  public:
    explicit ServerProcess(ServerSetup setup = {});

    // True once the server has said it listens (within 10 seconds).
    bool wait_listening();

    std::filesystem::path err() const { return dir.path() / "stderr.txt"; }
    // What the server wrote to its standard error, lines ending in "\n" (a Windows build under
    // Wine ends them with "\r\n").
    std::string console() const;
    std::string log() const;

    // A scripted client, connected.
    std::unique_ptr<ScriptedClient> client();

    TempDir dir;
    std::string key;
    std::uint16_t port = 0;
    std::unique_ptr<Process> process;
};

}  // namespace corvalith::testing
