/*
 * Keeps the server's weapon table and each player's Arsenal: which weapon is drawn, shots spent
 * per weapon id, the last shot time, whether an automatic trigger is held, and when a pending
 * reload ends. Drawing or cycling sets the drawn weapon and sends the client its timings. Pulling
 * the trigger fires once through shoot, and also marks the trigger held for automatic weapons.
 * weapons_tick then finishes due reloads by zeroing the spent count and keeps firing held
 * automatics. The fire time limits the rate of every shot.
 */
#include "server/weapons.hpp"

#include <array>
#include <chrono>
#include <string>

#include "server/packets.hpp"

namespace corvalith::server {
namespace {

using std::chrono::milliseconds;

// Pointers into this array are stored as Arsenal::drawn, and cycle_weapon turns them back into
// indexes, so the entry order is the cycling order.
constexpr std::array kWeapons = {
    WeaponSpec{"pistol", "pistol", 250, 1500, false, 12},
    WeaponSpec{"machinegun", "machine gun", 100, 2500, true, 30},
    WeaponSpec{"grenade_launcher", "grenade launcher", 1000, 3000, false, 4},
};

// For example, the pistol and "fire" give "weapons/pistol/fire.mp3".
std::string sound_of(const WeaponSpec& weapon, std::string_view what) {
    return "weapons/" + std::string(weapon.id) + "/" + std::string(what) + ".mp3";
}

// An unset time means no reload is pending. Once the time has passed this is false even before
// weapons_tick clears it.
bool reloading(const Arsenal& arsenal, Clock::time_point now) {
    return arsenal.reloaded_at && now < *arsenal.reloaded_at;
}

void say(Outbox& out, const Player& player, std::string text) {
    to_player(out, player, say_packet(std::move(text)));
}

// One shot if the weapon is ready: loaded and past its fire time since the last shot.
void shoot(Player& player, const Roster& roster, Clock::time_point now, Outbox& out) {
    Arsenal& arsenal = player.arsenal;
    // Callers check drawn for null before calling, and this dereferences it without checking.
    const WeaponSpec& weapon = *arsenal.drawn;
    // Shots sooner than fire_ms after the last one are dropped. With 100 ms, a shot at 60 ms after
    // the last does nothing.
    if (arsenal.last_shot && now - *arsenal.last_shot < milliseconds(weapon.fire_ms)) return;
    if (arsenal.rounds_left() == 0) {
        // Letting go of the trigger stops weapons_tick from retrying, so an empty automatic clicks
        // once instead of every tick.
        arsenal.trigger_held = false;
        to_player(out, player, play_packet(player, kEmptySound, true));
        say(out, player, "Out of ammo. Press R to reload.");
        return;
    }
    // The count is kept per weapon id, so a weapon keeps its remaining rounds while another is
    // drawn.
    ++arsenal.spent[weapon.id];
    arsenal.last_shot = now;
    roster.to_map(out, player.map, play_packet(player, sound_of(weapon, "fire"), true));
}

}  // namespace

std::span<const WeaponSpec> weapon_table() {
    return kWeapons;
}

const WeaponSpec* find_weapon(std::string_view id) {
    for (const WeaponSpec& weapon : kWeapons) {
        if (weapon.id == id) return &weapon;
    }
    return nullptr;
}

int Arsenal::rounds_left() const {
    if (drawn == nullptr) return 0;
    auto it = spent.find(drawn->id);
    // A weapon never fired has no entry and counts as full. With 30 rounds and 5 spent, 25 are
    // left.
    return drawn->rounds - (it == spent.end() ? 0 : it->second);
}

void draw_weapon(Player& player, std::string_view id, const Roster& roster, Outbox& out) {
    const WeaponSpec* weapon = find_weapon(id);
    if (weapon == nullptr) {
        say(out, player, "You have no such weapon.");
        return;
    }
    Arsenal& arsenal = player.arsenal;
    arsenal.drawn = weapon;
    // Drawing cancels a held trigger and any pending reload. The spent count stays, so ammo is not
    // refilled by switching.
    arsenal.trigger_held = false;
    arsenal.reloaded_at.reset();
    net::Packet data;
    auto* fields = data.mutable_weapon_data();
    fields->set_fire_time(weapon->fire_ms);
    fields->set_reload_time(weapon->reload_ms);
    fields->set_automatic(weapon->automatic);
    to_player(out, player, std::move(data));
    const std::string draw_sound = sound_of(*weapon, "draw");
    to_player(out, player,
              buffer_packet("You draw your " + std::string(weapon->title) + ", " +
                                std::to_string(arsenal.rounds_left()) + " rounds",
                            "", draw_sound));
    roster.to_map(out, player.map, play_packet(player, draw_sound, false), &player);
}

void cycle_weapon(Player& player, std::uint32_t direction, const Roster& roster, Outbox& out) {
    const std::size_t count = kWeapons.size();
    // With no weapon drawn, direction 0 takes the last entry and any other value the first.
    std::size_t next = direction == 0 ? count - 1 : 0;
    if (const WeaponSpec* drawn = player.arsenal.drawn) {
        const auto current = static_cast<std::size_t>(drawn - kWeapons.data());
        // Adding count keeps the unsigned subtraction from wrapping. With 3 weapons and current 0,
        // direction 0 gives (0+3-1)%3 = 2.
        next = direction == 0 ? (current + count - 1) % count : (current + 1) % count;
    }
    draw_weapon(player, kWeapons[next].id, roster, out);
}

void pull_trigger(Player& player, const Roster& roster, Clock::time_point now, Outbox& out) {
    Arsenal& arsenal = player.arsenal;
    if (arsenal.drawn == nullptr) {
        say(out, player, "You have no weapon drawn.");
        return;
    }
    // A pull during a reload is ignored completely, so it does not leave an automatic trigger
    // held.
    if (reloading(arsenal, now)) return;
    if (arsenal.drawn->automatic) arsenal.trigger_held = true;
    shoot(player, roster, now, out);
}

void release_trigger(Player& player) {
    player.arsenal.trigger_held = false;
}

void reload_weapon(Player& player, const Roster& roster, Clock::time_point now, Outbox& out) {
    Arsenal& arsenal = player.arsenal;
    if (arsenal.drawn == nullptr) {
        say(out, player, "You have no weapon drawn.");
        return;
    }
    if (reloading(arsenal, now)) return;
    if (arsenal.rounds_left() == arsenal.drawn->rounds) {
        say(out, player, "Your " + std::string(arsenal.drawn->title) + " is fully loaded.");
        return;
    }
    // Automatic fire stops for the reload. The spent count stays until weapons_tick sees the
    // reload time pass.
    arsenal.trigger_held = false;
    arsenal.reloaded_at = now + milliseconds(arsenal.drawn->reload_ms);
    roster.to_map(out, player.map, play_packet(player, sound_of(*arsenal.drawn, "reload"), true));
}

void weapons_tick(Player& player, const Roster& roster, Clock::time_point now, Outbox& out) {
    Arsenal& arsenal = player.arsenal;
    if (arsenal.drawn == nullptr) return;
    // A reload started at t with reload_ms 1500 completes on the first tick at or after t+1.5 s.
    if (arsenal.reloaded_at && now >= *arsenal.reloaded_at) {
        arsenal.reloaded_at.reset();
        arsenal.spent[arsenal.drawn->id] = 0;
        say(out, player,
            "Your " + std::string(arsenal.drawn->title) + " is loaded, " +
                std::to_string(arsenal.drawn->rounds) + " rounds.");
    }
    // The rate of held fire is limited both by shoot's fire-time check and by how often ticks run.
    if (arsenal.trigger_held && !reloading(arsenal, now)) shoot(player, roster, now, out);
}

}  // namespace corvalith::server
