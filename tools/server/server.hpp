// The game server's logic: a packet from a peer in, packets to peers out. It owns the world, the
// accounts, the players online and the bots, and knows nothing of sockets: the ENet edge turns
// connections and received messages into calls here and sends what they return.
//
// A peer is first only a connection. Login (or Create, then Login on a new connection) makes it a
// player; only then are its moves, chat and commands acted on. Close, or the connection going,
// ends the player's session and tells everyone else.
//
// Single-threaded: call it from one thread. Time comes from the Clock given at construction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/clock.hpp"
#include "net/codec.hpp"
#include "server/accounts.hpp"
#include "server/bots.hpp"
#include "server/drop_log.hpp"
#include "server/outbox.hpp"
#include "server/roster.hpp"
#include "server/world.hpp"

namespace corvalith::server {

struct ServerOptions {
    int bots = 0;
    std::uint32_t seed = 0;  // for the bots' choices
};

// How often the edge should call tick(): automatic fire and bots move on it.
inline constexpr std::chrono::milliseconds kTickInterval{10};

class Server {
  public:
    Server(World world, AccountStore accounts, const Clock& clock, ServerOptions options = {});

    Outbox connected(PeerId peer);
    Outbox received(PeerId peer, const net::Packet& packet);
    Outbox disconnected(PeerId peer);
    Outbox tick();

    const Roster& roster() const { return roster_; }
    const World& world() const { return world_; }

  private:
    struct Session {
        std::optional<std::string> player;  // the name, once logged in
        std::optional<Clock::time_point> last_account_request;
    };

    Outbox login(PeerId peer, Session& session, const network::packets::Login& login);
    Outbox create(PeerId peer, Session& session, const network::packets::Create& create);
    // False (and logged) when the peer asked about an account less than a second ago.
    bool account_request_allowed(PeerId peer, Session& session);
    Outbox end_session(Session& session);
    // Runs `handler` (Player&, Outbox&) -> Refusal for the peer's player; a peer that has not
    // logged in, or a refusal, only costs a log line.
    template <typename Handler>
    Outbox as_player(PeerId peer, const net::Packet& packet, Handler&& handler);
    // A command key's answer: a Say to the player with `text(player)`.
    template <typename Text>
    Outbox answer(PeerId peer, const net::Packet& packet, Text&& text);

    World world_;
    AccountStore accounts_;
    const Clock& clock_;
    Clock::time_point started_;
    Roster roster_;
    Bots bots_;
    DropLog drops_;
    std::unordered_map<PeerId, Session> sessions_;
};

}  // namespace corvalith::server
