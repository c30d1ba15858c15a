// The real client in a game folder, talking to a scripted game server: an ENet peer on loopback in
// the test process that seals with the folder's network key. The test serves the peer while it
// waits for what the client says (the trace) or sends.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/codec.hpp"
#include "support/game_folder.hpp"
#include "support/loopback_server.hpp"

namespace corvalith::testing {

class ScriptedGame {
  public:
    // `peer_limit`: how many connections the peer accepts (each new game screen connects anew).
    explicit ScriptedGame(std::size_t peer_limit = 4);

    // Saves "user" and "password" in the settings file the client will read.
    void save_credentials(const std::string& user, const std::string& password);

    std::unique_ptr<Process> start(std::map<std::string, std::optional<std::string>> env = {});

    // Services the peer until `condition` holds (looked at about every 20 ms) or `limit` passes.
    bool serve_until(const std::function<bool()>& condition,
                     std::chrono::milliseconds limit = std::chrono::seconds(20));
    bool wait_spoken(const std::string& text,
                     std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits for the client to send a message with this member name ("login", "move", ...).
    bool wait_received(const std::string& name,
                       std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::size_t count_received(const std::string& name) const;
    // The received messages with this member name, in order.
    std::vector<net::Packet> received(const std::string& name) const;

    // Queues a message for the client and sends it at once.
    void send(const net::Packet& packet);

    // From the main menu: "Login" with the saved credentials, then the server's `connected`.
    bool log_in(const net::Packet& connected);

    GameFolder folder;
    LoopbackServer server;
};

}  // namespace corvalith::testing
