/*
 * Implements the game test fixture. Each test runs with its temporary folder as the working folder
 * and a silent screen at the bottom of the stack. The helpers push the game screen, drive ticks
 * through the fake input and connection, and collect what was sent. log_in chains enter, come_up,
 * one tick and a delivered Connected, in that order.
 */
#include "game_fixture.hpp"

#include <fstream>

namespace corvalith::testing {

void GameFixture::SetUp() {
    // The previous working folder is saved so TearDown can restore it for later tests.
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(t.dir());
    // The silent screen stays under the game screen, so popping the game leaves one screen, which
    // the tests treat as the main menu.
    ASSERT_TRUE(states.push(std::make_unique<SilentScreen>(), t.ctx()));
}

void GameFixture::TearDown() {
    // The screens go first: leaving the game screen closes the connection.
    while (!states.empty()) (void)states.pop(1, t.ctx());
    std::filesystem::current_path(previous_dir_);
}

void GameFixture::add_file(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::ofstream(path) << "not really a sound";
}

void GameFixture::enter(AccountMode mode) {
    auto game = std::make_unique<GameScreen>(mode, t.clock());
    // Taken before the move, since game is empty afterwards.
    game_ = game.get();
    ASSERT_TRUE(states.push(std::move(game), t.ctx()));
}

void GameFixture::tick(std::initializer_list<Keycode> keys) {
    t.press(keys);
    auto alive = states.tick(t.ctx());
    ASSERT_TRUE(alive) << alive.error().message();
}

void GameFixture::release(Keycode key) {
    // Starts a tick without pressing anything, so the key_up is the only new input in it.
    t->input.begin_tick();
    t->input.key_up(key);
    auto alive = states.tick(t.ctx());
    ASSERT_TRUE(alive) << alive.error().message();
}

void GameFixture::deliver(const net::Packet& packet) {
    t.connection().inject(packet);
    tick();
    tick();
}

void GameFixture::log_in(const std::string& user, bool admin, bool dev) {
    t->settings.set("user", user);
    t->settings.set("password", "secret-password");
    enter(AccountMode::Login);
    t.connection().come_up();
    tick();  // up, and the saved credentials go out
    ASSERT_EQ(t.connection().phase(), net::NetPhase::Authenticating);
    deliver(connected({}, admin, dev));
    ASSERT_EQ(t.connection().phase(), net::NetPhase::LoggedIn);
    t.take_speech();
    t.take_events();
    t.connection().sent.clear();
}

std::vector<std::string> GameFixture::take_sent_names() {
    std::vector<std::string> names;
    for (const auto& packet : take_sent()) names.push_back(net::message_name(packet));
    return names;
}

std::vector<net::Packet> GameFixture::take_sent() {
    // exchange returns the sent list and leaves it empty, so each packet is taken only once.
    return std::exchange(t.connection().sent, {});
}

net::Packet connected(
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::int32_t, std::string>>
        players,
    std::optional<bool> admin, std::optional<bool> dev) {
    net::Packet packet;
    auto& m = *packet.mutable_connected();
    // Each tuple is name, x, y, direction and map, in the order of the setters.
    for (const auto& [name, x, y, direction, map] : players) {
        auto& p = *m.add_players();
        p.set_name(name);
        p.set_x(x);
        p.set_y(y);
        p.set_direction(direction);
        p.set_map(map);
    }
    // Unset privileges leave the fields absent rather than false.
    if (admin) m.set_admin(*admin);
    if (dev) m.set_dev(*dev);
    return packet;
}

net::Packet chat(const std::string& message) {
    net::Packet packet;
    packet.mutable_chat()->set_message(message);
    return packet;
}

}  // namespace corvalith::testing
