// The real server and two real clients, each on its own X display, driven by keyboard and read
// through their traces: accounts and logging in, one player hearing the other walk and their
// beacon, chat both ways, a teleport, a ping and one player leaving.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "support/game_folder.hpp"
#include "support/private_display.hpp"
#include "support/server_process.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr auto kLimit = 20s;  // generous: the machine running the tests may be busy

// A small world, so that every place the test needs is a few steps away: both players start at
// cell 2 on the meadow, where a teleporter leads down into the cave.
void write_world(const std::filesystem::path& folder) {
    std::ofstream(folder / "main.map") << "map main\nmaxx 20\nspawn 2 0\n"
                                          "tile 0 20 0 0 grass\n"
                                          "zone 0 20 0 100 The Meadow\n"
                                          "teleporter 0 2 0 0 4 0 cave\n";
    std::ofstream(folder / "cave.map") << "map cave\nmaxx 20\nspawn 4 0\n"
                                          "tile 0 20 0 0 stone\n"
                                          "zone 0 20 0 100 The Cave Mouth\n";
}

// One player: a display, a game folder pointed at the server, the client, and what its trace says.
class Player {
  public:
    Player(std::string player_name, std::uint16_t port) : name(std::move(player_name)) {
        folder.write_config(testing::kE2eSettingsKey, port);
    }

    void start() { client = folder.start({{"DISPLAY", display.name()}}); }

    // Events of a kind whose `key` (text, path or message) is `value`.
    std::vector<json> events(const std::string& event, const std::string& key,
                             const std::string& value) const {
        std::vector<json> found;
        for (auto& e : folder.events())
            if (e["event"] == event && e.value(key, "") == value) found.push_back(std::move(e));
        return found;
    }
    std::size_t spoken(const std::string& text) const {
        return events("speak", "text", text).size();
    }
    // Everything this player has heard so far, one text a line: for a failure message.
    std::string heard() const {
        std::string all = name + " heard:\n";
        for (const json& e : folder.events())
            if (e["event"] == "speak") all += "  " + e.value("text", "") + "\n";
        return all;
    }

    bool wait(const std::function<bool()>& condition) const {
        return testing::wait_until(condition, kLimit);
    }
    // Waits until `text` has been spoken more often than `before` times.
    bool wait_spoken(const std::string& text, std::size_t before = 0) const {
        return wait([&] { return spoken(text) > before; });
    }
    // Presses `keys` and waits for `text` to be spoken once more.
    bool press_then_hear(const std::string& keys, const std::string& text) const {
        const std::size_t before = spoken(text);
        return display.key(keys) && wait_spoken(text, before);
    }
    // Presses `keys` now and again until `text` is spoken once more: for a screen that says nothing
    // when it comes back, so that the first press may come too early.
    bool press_until_heard(const std::string& keys, const std::string& text) const {
        const std::size_t before = spoken(text);
        return wait([&] {
            display.key(keys);
            return testing::wait_until([&] { return spoken(text) > before; }, 500ms);
        });
    }
    // Opens a prompt with `keys`, waits for it, then types `text` and Enter.
    bool answer(const std::string& keys, const std::string& prompt, const std::string& text) const {
        return press_then_hear(keys, prompt) && display.type(text) && display.key("Return");
    }

    std::string name;
    testing::PrivateDisplay display;
    testing::GameFolder folder;
    std::unique_ptr<testing::Process> client;
};

// From the main menu: creates the account through the client's prompts, then logs in with it.
void create_account_and_log_in(const Player& player) {
    ASSERT_TRUE(player.press_then_hear("Up Up", "create account. 3 of 4")) << player.heard();
    ASSERT_TRUE(player.answer("Return", "Enter your username", player.name)) << player.heard();
    ASSERT_TRUE(player.wait_spoken("Enter your password, At least 8 characters")) << player.heard();
    ASSERT_TRUE(player.display.type("correct-horse") && player.display.key("Return"))
        << player.heard();
    ASSERT_TRUE(player.wait_spoken("Enter your email address")) << player.heard();
    ASSERT_TRUE(player.display.type(player.name + "@example.org") && player.display.key("Return"))
        << player.heard();
    ASSERT_TRUE(player.wait_spoken("Account successfully created, Press enter to continue..."))
        << testing::read_file(player.folder.trace());
    ASSERT_TRUE(player.display.key("Return")) << player.heard();
    // The menu remembers "create account": two steps up is "Login", which uses the saved account.
    ASSERT_TRUE(player.press_until_heard("Up", "Login as. 2 of 4")) << player.heard();
    ASSERT_TRUE(player.press_then_hear("Up", "Login. 1 of 4")) << player.heard();
    ASSERT_TRUE(player.press_then_hear("Return", "Logging in...")) << player.heard();
    ASSERT_TRUE(
        player.wait([&] { return !player.events("recv", "message", "connected").empty(); }));
    ASSERT_TRUE(player.wait_spoken("The Meadow")) << "placed on the main map";
}

// The x of the last Move this player sent, or -1.
std::int64_t last_x_sent(const Player& player) {
    std::int64_t x = -1;
    for (const json& e : player.events("send", "message", "move"))
        if (e["fields"].contains("x")) x = e["fields"]["x"];
    return x;
}

bool beacon_heard_at(const Player& listener, std::int64_t x) {
    for (const json& e : listener.events("sound", "path", "sounds/player/beacon.mp3"))
        if (e.value("x", -1) == x && e.value("y", -1) == 0) return true;
    return false;
}

TEST(TwoPlayersEndToEnd, MeetHearEachOtherChatTeleportPingAndPart) {
    testing::TempDir world;
    write_world(world.path());
    testing::ServerProcess server(
        {.args = {"--world", world.path().string()}, .key = testing::kE2eNetworkKey});
    ASSERT_TRUE(server.wait_listening()) << server.console();

    Player ann("ann", server.port);
    Player bob("bob", server.port);
    ASSERT_FALSE(ann.display.name().empty());
    ASSERT_FALSE(bob.display.name().empty());
    ann.start();
    bob.start();
    ASSERT_TRUE(ann.wait_spoken("Main Menu. 4 items")) << testing::read_file(ann.folder.err());
    ASSERT_TRUE(bob.wait_spoken("Main Menu. 4 items")) << testing::read_file(bob.folder.err());

    // The first account is the server's admin.
    ASSERT_NO_FATAL_FAILURE(create_account_and_log_in(ann));
    ASSERT_TRUE(ann.wait_spoken("You are an admin"));
    ASSERT_NO_FATAL_FAILURE(create_account_and_log_in(bob));
    ASSERT_TRUE(ann.wait_spoken("bob just came online"));
    EXPECT_EQ(bob.spoken("You are an admin"), 0u);

    // ann walks right; bob receives her steps and hears her beacon move along with her.
    ASSERT_TRUE(bob.wait([&] { return beacon_heard_at(bob, 2); })) << "ann at the spawn point";
    ASSERT_TRUE(ann.display.key_down("Right"));
    const bool walked = ann.wait([&] { return last_x_sent(ann) >= 5; });
    ASSERT_TRUE(ann.display.key_up("Right"));
    ASSERT_TRUE(walked);
    ASSERT_TRUE(ann.wait([&] {
        const auto x = last_x_sent(ann);
        std::this_thread::sleep_for(400ms);  // two steps' time without a new one: she stopped
        return last_x_sent(ann) == x;
    }));
    const std::int64_t ann_x = last_x_sent(ann);
    const std::size_t steps = ann.events("send", "message", "move").size();
    ASSERT_TRUE(bob.wait([&] { return bob.events("recv", "message", "move").size() >= steps; }));
    ASSERT_TRUE(bob.wait([&] { return beacon_heard_at(bob, ann_x); })) << ann_x;

    // Chat both ways, each heard as "name: message".
    ASSERT_TRUE(ann.answer("slash", "Enter your chat message!", "hello bob"));
    ASSERT_TRUE(bob.wait_spoken("ann: hello bob"));
    ASSERT_TRUE(bob.answer("slash", "Enter your chat message!", "hi ann"));
    ASSERT_TRUE(ann.wait_spoken("bob: hi ann"));

    // bob, still on the teleporter at the spawn point, goes down into the cave.
    ASSERT_TRUE(bob.press_then_hear("Return", "The Cave Mouth"));
    ASSERT_EQ(bob.events("send", "message", "teleport").size(), 1u);
    EXPECT_EQ(bob.events("send", "message", "teleport")[0]["fields"]["map"], "cave");

    // F3 pings the real server.
    ASSERT_TRUE(ann.press_then_hear("F3", "Pinging"));
    ASSERT_TRUE(ann.wait([&] {
        for (const json& e : ann.folder.events())
            if (e["event"] == "speak" &&
                std::regex_match(e["text"].get<std::string>(),
                                 std::regex("The ping took [0-9]+ milliseconds")))
                return true;
        return false;
    }));

    // ann leaves through the exit question; bob, on another map, hears it.
    ASSERT_TRUE(ann.press_then_hear("Escape", "Are you sure you want to exit? Menu. 2 items"));
    ASSERT_TRUE(ann.press_then_hear("Down", "Yes. 1 of 2"));
    ASSERT_TRUE(ann.display.key("Return"));
    ASSERT_TRUE(bob.wait_spoken("ann just went offline"));
    ASSERT_TRUE(ann.press_until_heard("Down", "Login as. 2 of 4")) << "back on the main menu";
    ASSERT_TRUE(ann.display.key("Escape"));
    EXPECT_EQ(ann.client->wait_for(10s), 0);
    EXPECT_TRUE(server.process->running());
}

}  // namespace
}  // namespace corvalith
