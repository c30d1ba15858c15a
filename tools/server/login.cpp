// The account side of the server: Create and Login, and what a new player is told.
#include <chrono>

#include "core/log.hpp"
#include "server/account_rules.hpp"
#include "server/packets.hpp"
#include "server/server.hpp"

namespace corvalith::server {

using net::Packet;

namespace {

// Hashing a password takes tens of milliseconds; one request a second per connection keeps a
// single peer from holding the server up with them.
constexpr auto kAccountRequestInterval = std::chrono::seconds(1);

// Builds the Connected reply: every other rostered player's position, direction, map and name,
// plus the joiner's admin flag; dev is set only when the login asked for it.
Packet connected_packet(const Roster& roster, const Player& me, bool dev) {
    Packet packet;
    auto* connected = packet.mutable_connected();
    for (const auto& other : roster.players()) {
        // The joiner is already in the roster when this runs, so it is skipped by address.
        if (other.get() == &me) continue;
        auto* entry = connected->add_players();
        entry->set_x(other->x);
        entry->set_y(other->y);
        entry->set_direction(other->direction);
        entry->set_map(other->map);
        entry->set_name(other->name);
    }
    connected->set_admin(me.admin);
    if (dev) connected->set_dev(true);
    return packet;
}

}  // namespace

// Allows one Login or Create per second per session; the first always passes because
// last_account_request starts empty. A refused request does not update the timestamp, so the
// window runs from the last allowed request.
bool Server::account_request_allowed(PeerId peer, Session& session) {
    const auto now = clock_.now();
    if (session.last_account_request &&
        now - *session.last_account_request < kAccountRequestInterval) {
        drops_.drop(peer, "an account request less than a second after the last");
        return false;
    }
    session.last_account_request = now;
    return true;
}

Outbox Server::login(PeerId peer, Session& session, const network::packets::Login& login) {
    if (session.player) {
        drops_.drop(peer, "a login while logged in");
        return {};
    }
    // The limit is checked after the logged-in case, so a refused repeat login does not use up the
    // window.
    if (!account_request_allowed(peer, session)) return {};
    const std::string& name = login.user();
    // A password longer than kMaxPasswordBytes is refused before verify is called; an unknown name
    // and a wrong password get the same kWrongLogin answer.
    const bool known =
        login.password().size() <= kMaxPasswordBytes && accounts_.verify(name, login.password());
    if (!known) {
        log::get("server")->info("Failed login on peer {}", peer);
        return reply(peer, error_packet(kWrongLogin));
    }
    // One player per name: a name already in the roster is refused even with the right password.
    if (roster_.find(name) != nullptr) return reply(peer, error_packet(kAlreadyLoggedIn));

    // A new player starts on the world's start map at its spawn cell; since is the moment
    // account_text counts from.
    const MapInfo& start = world_.start();
    Player joining;
    joining.name = name;
    joining.peer = peer;
    joining.admin = accounts_.find(name)->admin;
    joining.map = start.name;
    joining.x = start.spawn.x;
    joining.y = start.spawn.y;
    joining.since = clock_.now();
    // roster_.add returns the stored player, which the sends below use; the session keeps only the
    // name.
    Player& player = roster_.add(std::move(joining));
    session.player = name;
    log::get("server")->info("{} logged in on peer {}{}", name, peer,
                             player.admin ? " (admin)" : "");

    Outbox out;
    // The joiner receives Connected, the map text and its position in that order; every other
    // player then gets Online for the joiner, who is excluded.
    to_player(out, player, connected_packet(roster_, player, login.has_dev() && login.dev()));
    to_player(out, player, parse_map_packet(start.text));
    to_player(out, player, move_client_packet(player));
    roster_.to_all(out, online_packet(player), &player);
    return out;
}

Outbox Server::create(PeerId peer, Session& session, const network::packets::Create& create) {
    if (session.player) {
        drops_.drop(peer, "an account creation while logged in");
        return {};
    }
    if (!account_request_allowed(peer, session)) return {};
    // check_new_account returns a refusal code when the name, password or email breaks the account
    // rules.
    if (auto refused = check_new_account(create.user(), create.password(), create.email()))
        return reply(peer, error_packet(*refused));
    // Bots' names are taken for as long as they play.
    if (accounts_.exists(create.user()) || roster_.find(create.user()) != nullptr)
        return reply(peer, error_packet(kNameTaken));
    // A failed save is logged and answered with kNotSaved; on success a true value is logged as an
    // admin account.
    auto created = accounts_.create(create.user(), create.password(), create.email());
    if (!created) {
        log::get("server")->error("{}", created.error().message());
        return reply(peer, error_packet(kNotSaved));
    }
    log::get("server")->info("Account {} created{}", create.user(), *created ? " (admin)" : "");
    return reply(peer, account_created_packet());
}

}  // namespace corvalith::server
