// Tracking another player: the menu that chooses whom (T) and where that player is (W). The
// tracked name is the setting "tracking", kept from one run to the next.
#include <algorithm>

#include "game/key_actions.hpp"
#include "screens/menu.hpp"
#include "shell/context.hpp"

namespace corvalith::game {
namespace {

constexpr const char* kTrackingKey = "tracking";

// Squared grid distance, in floating point: coordinates from the server may be far enough apart
// that the exact square does not fit in 64 bits; the order is what matters here.
long double squared_distance(const world::PlayerState& a, const world::PlayerState& b) {
    const long double dx = static_cast<long double>(a.x) - static_cast<long double>(b.x);
    const long double dy = static_cast<long double>(a.y) - static_cast<long double>(b.y);
    return dx * dx + dy * dy;
}

Result<Transition> on_track(const MenuItem& item, Context& ctx, Menu&) {
    ctx.settings.set(kTrackingKey, item.label);
    TRY(ctx.speech.speak("Tracking " + item.label, Interrupt::Yes));
    return Transition::pop(1);
}

}  // namespace

Result<Transition> open_tracking_menu(Session& session, Context& ctx) {
    const world::PlayerState& me = session.me;
    std::vector<const world::PlayerState*> near;
    for (const world::PlayerState& player : session.remote_players)
        if (player.map.name() == me.map.name()) near.push_back(&player);
    if (near.empty()) {
        TRY(ctx.speech.speak("You are alone on this map!", Interrupt::Yes));
        return Transition::none();
    }
    // Nearest first; equal distances keep their order of arrival.
    std::stable_sort(near.begin(), near.end(), [&](const auto* a, const auto* b) {
        return squared_distance(*a, me) < squared_distance(*b, me);
    });
    std::vector<MenuItem> items;
    for (const auto* player : near) items.push_back({on_track, player->name});
    return Transition::push(std::make_unique<Menu>("Track whom?", std::move(items)));
}

Result<> where_is_tracked(Session& session, Context& ctx) {
    const auto tracked = ctx.settings.get(kTrackingKey);
    if (!tracked) return ctx.speech.speak("You're not tracking anyone!", Interrupt::Yes);
    const auto& players = session.remote_players;
    auto found = std::find_if(players.begin(), players.end(),
                              [&](const world::PlayerState& p) { return p.name == *tracked; });
    if (found == players.end())
        return ctx.speech.speak("Error, Couldn't find the tracked player", Interrupt::Yes);
    const world::PlayerState& me = session.me;
    if (found->name == me.name || found->map.name() != me.map.name())
        return ctx.speech.speak("That player isn't in your map!", Interrupt::Yes);
    return ctx.speech.speak(world::PlayerState::describe_from(*found, me), Interrupt::Yes);
}

}  // namespace corvalith::game
