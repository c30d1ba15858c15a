// A game screen on the fake connection and the manual clock, above a silent stand-in for the main
// menu, with helpers to bring the transport up, deliver server messages and log in.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_screen.hpp"
#include "net/codec.hpp"
#include "shell/state_manager.hpp"
#include "support/silent_screen.hpp"
#include "support/test_context.hpp"

namespace corvalith::testing {

class GameFixture : public ::testing::Test {
  protected:
    // The test's temporary folder is the working folder, where the game looks for sounds/.
    void SetUp() override;
    void TearDown() override;

    // Creates a file at `path` (relative to the working folder): enough for the game to find it.
    void add_file(const std::string& path);

    // Pushes a game screen in `mode`.
    void enter(AccountMode mode);
    // A tick with `keys` pressed (none by default).
    void tick(std::initializer_list<Keycode> keys = {});
    // A tick in which `key` goes up (the keys of tick() are let go unseen).
    void release(Keycode key);
    // The message arrives on the next poll and is handled on the tick after it.
    void deliver(const net::Packet& packet);
    // Enters in mode Login with saved credentials, brings the transport up (the Login goes out) and
    // delivers a Connected with the given privileges, so the in-game keys are live. What was said,
    // played and sent until then is forgotten.
    void log_in(const std::string& user = "alice", bool admin = false, bool dev = false);

    game::Session& session() { return game_->session(); }
    std::size_t depth() const { return states.size(); }
    // Names of the messages sent since the last call ("chat", "move", ...).
    std::vector<std::string> take_sent_names();
    std::vector<net::Packet> take_sent();

    TestContext t;
    StateManager states;
    GameScreen* game_ = nullptr;  // owned by `states` while it is on the stack

  private:
    std::filesystem::path previous_dir_;
};

net::Packet connected(
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::int32_t, std::string>>
        players = {},
    std::optional<bool> admin = std::nullopt, std::optional<bool> dev = std::nullopt);
net::Packet chat(const std::string& message);

}  // namespace corvalith::testing
