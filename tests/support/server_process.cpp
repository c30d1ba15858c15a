/*
 * Starts the real server in a fresh temporary folder on a just-found UDP port, writing its config
 * first and sending standard error to a file that wait_listening and console read back. client()
 * builds a scripted client with the same port and key and expects it to connect.
 */
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace corvalith::testing {

using namespace std::chrono_literals;

const char* windows_server() {
    const char* exe = std::getenv("CORVALITH_SERVER_EXE");
    // An empty value counts as unset.
    return exe != nullptr && *exe != '\0' ? exe : nullptr;
}

ServerProcess::ServerProcess(ServerSetup setup) : key(std::move(setup.key)) {
    port = free_udp_port();
    // A given config replaces the default entirely, so it must carry its own port and key; the
    // port member still holds the free port either way.
    std::ofstream(dir.path() / "corvalith.json")
        << setup.config.value_or(nlohmann::json{{"server_port", port}, {"network_key", key}})
               .dump(2);
    ProcessOptions options;
    const std::string world = (source_dir() / "tools/server/world").string();
    if (windows_server()) {
        // Wine shows the Linux file system as drive Z:.
        options.argv = {"/usr/bin/wine", windows_server(), "--world", "Z:" + world};
    } else {
        options.argv = {(binary_dir() / "corvalith-server").string(), "--world", world};
    }
    options.argv.insert(options.argv.end(), setup.args.begin(), setup.args.end());
    options.cwd = dir.path();
    options.stderr_file = err();
    // Each is given with no value, keeping the test's own config path, port and key out of the
    // server.
    options.env = {{"CORVALITH_CONFIG", std::nullopt},
                   {"CORVALITH_SERVER_PORT", std::nullopt},
                   {"CORVALITH_NETWORK_KEY", std::nullopt}};
    process = std::make_unique<Process>(options);
}

bool ServerProcess::wait_listening() {
    return wait_until(
        [&] { return read_file(err()).find("Listening on port") != std::string::npos; }, 10s);
}

std::string ServerProcess::console() const {
    std::string text = read_file(err());
    std::erase(text, '\r');
    return text;
}

std::string ServerProcess::log() const {
    return read_file(dir.path() / "corvalith-server.log");
}

std::unique_ptr<ScriptedClient> ServerProcess::client() {
    auto client = std::make_unique<ScriptedClient>(port, key);
    EXPECT_TRUE(client->wait_connected());
    return client;
}

}  // namespace corvalith::testing
