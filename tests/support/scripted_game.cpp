/*
 * Pairs a game folder with a loopback server: the constructor writes the folder's config with the
 * port the server chose, so the client finds it. Every wait here becomes servicing the server in 5
 * ms steps until a condition holds. Messages are looked up by member name in the server's whole
 * received list, so counting or reading them never consumes them.
 */
#include "support/scripted_game.hpp"

#include "config/settings.hpp"

namespace corvalith::testing {

using namespace std::chrono_literals;

ScriptedGame::ScriptedGame(std::size_t peer_limit) : server(kE2eNetworkKey, peer_limit) {
    // Runs after both members exist, since the config needs the port the server already holds.
    folder.write_config(kE2eSettingsKey, server.port());
}

void ScriptedGame::save_credentials(const std::string& user, const std::string& password) {
    auto settings = config::Settings::create(kE2eSettingsKey, folder.settings());
    if (!settings) throw std::runtime_error(settings.error().message());
    settings->set("user", user);
    settings->set("password", password);
    if (auto saved = settings->save(); !saved) throw std::runtime_error(saved.error().message());
}

std::unique_ptr<Process> ScriptedGame::start(
    std::map<std::string, std::optional<std::string>> env) {
    return folder.start(std::move(env));
}

bool ScriptedGame::serve_until(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    auto next_look = std::chrono::steady_clock::now();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // The condition is looked at once right away and then at most every 20 ms, while the
        // server is serviced every 5 ms in between.
        if (now >= next_look) {
            if (condition()) return true;
            next_look = now + 20ms;
        }
        if (now >= end) return false;
        server.service(5);
    }
}

bool ScriptedGame::wait_spoken(const std::string& text, std::chrono::milliseconds limit) {
    return serve_until([&] { return folder.find("speak", text).has_value(); }, limit);
}

bool ScriptedGame::wait_received(const std::string& name, std::chrono::milliseconds limit) {
    return serve_until([&] { return count_received(name) > 0; }, limit);
}

std::size_t ScriptedGame::count_received(const std::string& name) const {
    return received(name).size();
}

std::vector<net::Packet> ScriptedGame::received(const std::string& name) const {
    std::vector<net::Packet> found;
    for (const auto& packet : server.received())
        if (net::message_name(packet) == name) found.push_back(packet);
    return found;
}

void ScriptedGame::send(const net::Packet& packet) {
    server.send(packet);
    server.flush();
}

bool ScriptedGame::log_in(const net::Packet& connected) {
    // Each step fails the whole log-in on its own timeout; the keys reach the client window
    // through xdotool.
    if (!folder.wait_spoken("Main Menu. 4 items")) return false;
    if (!xdotool_key("Down Return")) return false;
    if (!wait_received("login")) return false;
    send(connected);
    return true;
}

}  // namespace corvalith::testing
