// State messages: the answer to a ping, the drawn weapon's data and a new map.
#include <filesystem>

#include "core/log.hpp"
#include "game/messages.hpp"
#include "shell/context.hpp"

namespace corvalith::game {

Result<Transition> on_pong(Session& session, Context& ctx) {
    // A Pong with no ping pending is ignored. Otherwise the elapsed time is spoken only when a
    // start was recorded, and both fields are cleared either way. For example, a start at 1000 ms
    // and now at 1042.7 ms gives "The ping took 42 milliseconds", because duration_cast truncates.
    if (!session.ping_pending) return Transition::none();
    if (session.ping_started) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            ctx.clock->now() - *session.ping_started);
        TRY(ctx.speech.speak("The ping took " + std::to_string(elapsed.count()) + " milliseconds",
                             Interrupt::Yes));
    }
    session.ping_started.reset();
    session.ping_pending = false;
    return Transition::none();
}

Result<Transition> on_weapon_data(Session& session, const packets::WeaponData& m) {
    session.automatic = m.automatic();
    return Transition::none();
}

Result<Transition> on_parse_map(Session& session, Context& ctx, const packets::ParseMap& m) {
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    auto exists = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(path, error);
    };
    auto map = world::Map::parse(m.data(), exists);
    if (!map) {
        log::get("game")->warn("Kept the current map: the new one was refused: {}",
                               map.error().message());
        return Transition::none();
    }
    // A parse failure or an ambience failure keeps the current map. Both are only logged, and no
    // transition follows.
    if (auto replaced = session.replace_map(std::move(*map), ctx); !replaced) {
        log::get("game")->warn("Kept the current map: its ambiences could not start: {}",
                               replaced.error().message());
    }
    return Transition::none();
}

}  // namespace corvalith::game
