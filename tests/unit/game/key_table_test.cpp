// The in-game keys, on the fake connection and the manual clock.
#include "game/key_table.hpp"

#include <set>

#include "audio/stream.hpp"
#include "game/closing_screen.hpp"
#include "game_fixture.hpp"
#include "screens/menu.hpp"
#include "screens/text_entry.hpp"
#include "support/hex.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using testing::GameFixture;
using testing::SpokenLine;
using Texts = std::vector<std::string>;
using Lines = std::vector<SpokenLine>;

// Fixture for the in-game keys: every test starts logged in as a plain user, with the game screen
// over the silent menu.
class GameKeys : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        log_in();
    }
    Menu* top_menu() { return dynamic_cast<Menu*>(&states.top()); }
    TextEntry* top_entry() { return dynamic_cast<TextEntry*>(&states.top()); }
    // The text is taken in a tick with nothing pressed, then Enter comes in the next tick, as in
    // the account prompts.
    void type_and_enter(const std::string& text) {
        t.press({});
        t.type(text);
        ASSERT_TRUE(states.tick(t.ctx()));
        tick({key::Enter});
    }
    // Adds a remote player straight to the session, without a server message; the default map is
    // main, where the logged-in player is in these tests.
    void add_player(const std::string& name, std::int64_t x, std::int64_t y,
                    const std::string& map = "main") {
        world::PlayerState player(t.clock(), name);
        player.x = x;
        player.y = y;
        player.map.set_name(map);
        session().remote_players.push_back(std::move(player));
    }
    // Keeps only the sound events, in order, and empties the event log.
    Texts sound_paths() {
        Texts out;
        for (const auto& e : t.take_events())
            if (e["event"] == "sound") out.push_back(e["path"]);
        return out;
    }
};

// Rows may share a number but never go down, and every number from 1 to 32 appears.
TEST(KeyTable, RowsFollowTheTableOfCommandsInOrder) {
    std::set<int> seen;
    int previous = 0;
    for (const auto& row : game::key_table()) {
        EXPECT_GE(row.number, previous);
        previous = row.number;
        seen.insert(row.number);
    }
    EXPECT_EQ(seen.size(), 32u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 32);
}

TEST_F(GameKeys, RequestsWithoutContentAndWeapons) {
    struct Case {
        std::vector<Keycode> keys;
        Texts sent;
    };
    // Each case is a single tick: several keys in it send one request each, and a modifier with a
    // key sends one combined request.
    const Case cases[] = {
        {{key::letter('h'), key::letter('a')}, {"command_h", "command_a"}},
        {{key::letter('r')}, {"command_r"}},
        {{key::F1, key::F2}, {"command_f1", "command_f2"}},
        {{key::LeftShift, key::Enter}, {"command_shift_enter"}},
        {{key::LeftControl, key::Slash}, {"command_ctrl_slash"}},
        {{key::Digit1, key::Digit2, key::Digit3}, {"draw", "draw", "draw"}},
    };
    for (const Case& c : cases) {
        t.press(c.keys);
        ASSERT_TRUE(states.tick(t.ctx()));
        EXPECT_EQ(take_sent_names(), c.sent);
    }
    // The digit keys again, this time to read the weapon each draw names.
    tick({key::Digit1, key::Digit2, key::Digit3});
    auto draws = take_sent();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].draw().weapon(), "pistol");
    EXPECT_EQ(draws[1].draw().weapon(), "machinegun");
    EXPECT_EQ(draws[2].draw().weapon(), "grenade_launcher");
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(GameKeys, TabCyclesForwardAndShiftTabBackward) {
    tick({key::Tab});
    tick({key::LeftShift, key::Tab});
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 2u);
    // Tab and Shift+Tab encode the same request with different final bytes.
    EXPECT_EQ(testing::to_hex(net::encode(sent[0]).value()), "E2 01 02 08 01");
    EXPECT_EQ(testing::to_hex(net::encode(sent[1]).value()), "E2 01 02 08 00");
}

TEST_F(GameKeys, ControlStopsSpeechBeforeTheRestOfTheTick) {
    tick({key::RightControl, key::letter('c')});
    EXPECT_EQ(t.take_texts(), (Texts{"[stop]"})) << "Control+C copies, nothing to copy yet";
    // With F4 too, the stop still comes before the beacon announcement.
    tick({key::LeftControl, key::F4});
    EXPECT_EQ(t.take_texts(), (Texts{"[stop]", "Beacons off"}));
}

TEST_F(GameKeys, TrackingMenuListsPlayersOnTheMapNearestFirst) {
    // near and tied are equally far from x 10, y 0, far is further, and the player on the cave map
    // is left out.
    session().me.x = 10;
    add_player("far", 30, 0);
    add_player("elsewhere", 10, 0, "cave");
    add_player("near", 12, 1);
    add_player("tied", 8, 1);  // as near as "near": keeps its place after it
    tick({key::letter('t'), key::Escape});
    Menu* menu = top_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(states.size(), 3u) << "T ends the handler: Escape is not examined";
    Texts labels;
    for (const auto& item : menu->items()) labels.push_back(item.label);
    EXPECT_EQ(labels, (Texts{"near", "tied", "far"}));
    EXPECT_EQ(t.take_texts(), (Texts{"Track whom? Menu. 3 items"}));
    // Two Downs and Enter choose tied, which is saved as the tracked name.
    tick({key::Down});
    tick({key::Down});
    tick({key::Enter});
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(t->settings.get("tracking"), "tied");
    EXPECT_EQ(t.take_texts().back(), "Tracking tied");
}

TEST_F(GameKeys, TrackingAloneSaysSoAndLaterKeysStayUnexamined) {
    add_player("elsewhere", 10, 0, "cave");
    // T with nobody else on the map still ends the handler, so F4 does not toggle beacons.
    tick({key::letter('t'), key::F4});
    EXPECT_EQ(t.take_speech(), (Lines{{"You are alone on this map!", true}}));
    EXPECT_EQ(states.size(), 2u);
    EXPECT_FALSE(t->settings.contains("beacon"));
}

TEST_F(GameKeys, WhereIsTheTrackedPlayer) {
    session().me.x = 10;
    session().me.y = 3;
    add_player("alice", 10, 3);  // the server may list the local player too
    add_player("bob", 12, 5);
    add_player("carol", 1, 1, "cave");
    struct Case {
        std::optional<std::string> tracked;
        std::string said;
    };
    // Cases run in order and tracking is set only when given, so the first case sees no saved
    // tracking.
    const Case cases[] = {
        {std::nullopt, "You're not tracking anyone!"},
        {"dave", "Error, Couldn't find the tracked player"},
        {"alice", "That player isn't in your map!"},
        {"carol", "That player isn't in your map!"},
        {"bob", "above, On the right, 4 tiles away, At 12, 5"},
    };
    for (const Case& c : cases) {
        if (c.tracked) t->settings.set("tracking", *c.tracked);
        tick({key::letter('w')});
        EXPECT_EQ(t.take_speech(), (Lines{{c.said, true}}));
    }
}

TEST_F(GameKeys, AdminChatOnlyForAdminsAndDevelopers) {
    // A plain user's K does nothing.
    tick({key::letter('k')});
    EXPECT_EQ(states.size(), 2u);
    for (bool admin : {true, false}) {
        // Admin alone and dev alone each open the admin chat prompt.
        session().me.admin = admin;
        session().me.dev = !admin;
        tick({key::letter('k')});
        ASSERT_NE(top_entry(), nullptr);
        EXPECT_EQ(t.take_texts().back(), "Enter your admin chat message");
        type_and_enter("hello admins");
        EXPECT_EQ(states.size(), 2u);
        auto sent = take_sent();
        ASSERT_EQ(sent.size(), 1u);
        // The typed line goes out as chat with the /at prefix in front.
        EXPECT_EQ(sent[0].chat().message(), "/at hello admins");
    }
}

TEST_F(GameKeys, ChatPromptSendsTheLine) {
    tick({key::Slash});
    ASSERT_NE(top_entry(), nullptr);
    EXPECT_EQ(t.take_speech(), (Lines{{"Enter your chat message!", true}}));
    type_and_enter("hi all");
    EXPECT_EQ(states.size(), 2u);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    // The encoded bytes are pinned exactly, so any change to the chat request's encoding shows
    // here.
    EXPECT_EQ(testing::to_hex(net::encode(sent[0]).value()), "32 08 0A 06 68 69 20 61 6C 6C");
}

TEST_F(GameKeys, CancelledPromptsSayTheirWordAndSendNothing) {
    // Admin rights are needed for K's prompt to open at all.
    session().me.admin = true;
    struct Case {
        std::vector<Keycode> keys;
        std::string said;
    };
    // Each prompt has its own cancel word; only the chat one ends with an exclamation mark.
    const Case cases[] = {
        {{key::Slash}, "Canceled!"},
        {{key::letter('k')}, "Canceled"},
        {{key::LeftControl, key::letter('p')}, "Canceled"},
    };
    for (const Case& c : cases) {
        t.press(c.keys);
        ASSERT_TRUE(states.tick(t.ctx()));
        ASSERT_NE(top_entry(), nullptr);
        t.take_speech();
        tick({key::Escape});
        EXPECT_EQ(states.size(), 2u);
        EXPECT_EQ(t.take_speech(), (Lines{{c.said, true}}));
    }
    EXPECT_TRUE(take_sent().empty());
}

TEST_F(GameKeys, ControlPStopsTheStreamAtOnce) {
    t->stream.emplace(nullptr);
    tick({key::LeftControl, key::letter('p')});
    EXPECT_FALSE(t->stream.has_value()) << "before any URL is typed";
    ASSERT_NE(top_entry(), nullptr);
    EXPECT_EQ(t.take_texts().back(), "Enter the URL to stream");
}

TEST_F(GameKeys, StreamVolumeKeysWorkOnlyWhileAStreamPlays) {
    // F6 without a stream changes no setting.
    tick({key::F6});
    EXPECT_FALSE(t->settings.contains("stream_volume"));
    t->stream.emplace(nullptr);  // a silent stream: its gain always reads 1
    t.press_repeat({key::F5});   // auto-repeat counts
    ASSERT_TRUE(states.tick(t.ctx()));
    EXPECT_EQ(t->settings.get("stream_volume"), "1");
}

TEST_F(GameKeys, AltArrowsTurnAndAltDownWhileFacingDownEndsTheHandler) {
    // Alt+Down from the starting direction turns to 3 and plays the turn sound.
    tick({key::LeftAlt, key::Down, key::F4});
    EXPECT_EQ(session().me.direction, 3u);
    EXPECT_EQ(sound_paths(), (Texts{"sounds/player/turn.mp3"}));
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(testing::to_hex(net::encode(sent[0]).value()), "82 01 06 0A 00 12 00 30 03");
    EXPECT_EQ(t.take_texts(), (Texts{"Beacons off"})) << "a turn goes on to the later rows";

    // Already facing down: nothing later in the table happens, not even the walking step.
    t.clock().advance(1s);
    // A second has passed so a step is due, yet the same keys now do nothing at all.
    t.press({key::LeftAlt, key::Down, key::F4});
    ASSERT_TRUE(states.tick(t.ctx()));
    EXPECT_TRUE(take_sent().empty());
    EXPECT_TRUE(sound_paths().empty());
    EXPECT_TRUE(t.take_texts().empty());
    EXPECT_TRUE(session().me.walk_due()) << "the walking row did not run";
}

TEST_F(GameKeys, HoldingRightWalksOneStepPerStepInterval) {
    // 200 ms first, so the first press of Right steps at once.
    t.clock().advance(200ms);
    t.press({key::Right});
    ASSERT_TRUE(states.tick(t.ctx()));
    EXPECT_EQ(session().me.x, 1);
    // Held, not pressed again: the walking row reads the held keys itself.
    for (int i = 0; i < 3; ++i) {
        // Ticks come 100, 200 and 300 ms after the first step; the one at 200 passes 180 and
        // steps, and a third step would need 360.
        t.clock().advance(100ms);
        ASSERT_TRUE(states.tick(t.ctx()));
    }
    EXPECT_EQ(session().me.x, 2) << "one step per 180 ms";
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].move().x(), 1);
    EXPECT_EQ(sent[1].move().x(), 2);
    for (const auto& path : sound_paths())
        EXPECT_EQ(path.rfind("sounds/steps/concrete2/step", 0), 0u) << path;
}

TEST_F(GameKeys, SpaceFiresAndOnlyAnAutomaticWeaponIsReleased) {
    // A non-automatic weapon fires once per press and sends nothing on release.
    tick({key::Space});
    EXPECT_EQ(take_sent_names(), (Texts{"fire"}));
    EXPECT_FALSE(session().firing);
    release(key::Space);
    EXPECT_TRUE(take_sent().empty());

    // An automatic weapon keeps firing while held and sends stop_fire when the key goes up.
    session().automatic = true;
    tick({key::Space});
    EXPECT_TRUE(session().firing);
    EXPECT_EQ(take_sent_names(), (Texts{"fire"}));
    tick();
    EXPECT_TRUE(take_sent().empty()) << "held: still firing";
    release(key::Space);
    EXPECT_EQ(take_sent_names(), (Texts{"stop_fire"}));
    EXPECT_FALSE(session().firing);

    // A screen covering the game releases the trigger too.
    tick({key::Space});
    // The chat prompt covers the game, and on the tick after it the held trigger is released.
    tick({key::Slash});
    take_sent();
    tick();
    EXPECT_EQ(take_sent_names(), (Texts{"stop_fire"}));
}

TEST_F(GameKeys, F4TogglesBeacons) {
    // The setting is present while beacons are off: the first F4 says off and adds it, and the
    // second says on and removes it.
    tick({key::F4});
    EXPECT_TRUE(t->settings.contains("beacon"));
    tick({key::F4});
    EXPECT_FALSE(t->settings.contains("beacon"));
    EXPECT_EQ(t.take_speech(), (Lines{{"Beacons off", true}, {"Beacons on", true}}));
}

TEST_F(GameKeys, CDescribesThePositionAndSaysTheAirWithoutTile) {
    session().me.x = 25;
    tick({key::letter('c')});
    session().me.x = 0;
    session().me.y = 5;
    tick({key::letter('c')});
    // x 25 has a grass2 tile on main; x 0, y 5 has none, which is said as the air.
    EXPECT_EQ(t.take_texts(), (Texts{"25, 0, on grass2 on main", "0, 5, on the air on main"}));
}

TEST_F(GameKeys, PingOnceUntilThePongTimesIt) {
    tick({key::F3});
    EXPECT_EQ(take_sent_names(), (Texts{"ping"}));
    EXPECT_EQ(t.take_speech(), (Lines{{"Pinging", true}}));
    tick({key::F3});
    EXPECT_TRUE(take_sent().empty()) << "a ping is pending";
    // The ping time is how far the manual clock advanced between the Ping and the handled Pong.
    t.clock().advance(42ms);
    net::Packet pong;
    pong.mutable_pong();
    deliver(pong);
    EXPECT_EQ(t.take_speech(), (Lines{{"The ping took 42 milliseconds", true}}));
    deliver(pong);
    EXPECT_TRUE(t.take_texts().empty()) << "a second Pong says nothing";
    tick({key::F3});
    // Once the Pong is in, F3 can ping again.
    EXPECT_EQ(take_sent_names(), (Texts{"ping"}));
}

TEST_F(GameKeys, EnterUsesTheTeleportersUnderThePlayer) {
    net::Packet map;
    // Only the cave and cellar teleporters answer Enter at the starting position, not the attic
    // one; the 1...9 destination is a range, so its x is checked to fall between 1 and 9.
    map.mutable_parse_map()->set_data(
        "map hall\nmaxx 10\ntile 0 10 0 0 stone\n"
        "teleporter 0 2 0 0 1...9 0 cave\nteleporter 5 5 0 0 3 4 attic\n"
        "teleporter 0 0 0 0 -5 7 cellar\n");
    deliver(map);
    tick({key::Enter});
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].teleport().map(), "cave");
    EXPECT_GE(sent[0].teleport().x(), 1);
    EXPECT_LE(sent[0].teleport().x(), 9);
    EXPECT_EQ(sent[0].teleport().y(), 0);
    EXPECT_EQ(sent[1].teleport().map(), "cellar");
    EXPECT_EQ(sent[1].teleport().x(), -5);
    EXPECT_EQ(sent[1].teleport().y(), 7);
}

TEST_F(GameKeys, ReviewKeysMoveThroughBuffersAndMessages) {
    // Two chat lines fill the chat buffer; their speech is dropped before the review keys.
    deliver(testing::chat("one"));
    deliver(testing::chat("two"));
    t.take_speech();
    struct Case {
        std::vector<Keycode> keys;
        Lines said;
    };
    // The cases share one review position and run in order: a key that would move past an end says
    // nothing, and Shift jumps to the first or last.
    const Case cases[] = {
        {{key::Period}, {{"two", true}}},
        {{key::Period}, {}},
        {{key::Comma}, {{"one", true}}},
        {{key::LeftShift, key::Period}, {{"two", true}}},
        {{key::RightBracket}, {{"chat, 2 items, 2 of 2", false}}},
        {{key::RightBracket}, {}},
        {{key::LeftShift, key::LeftBracket}, {{"main, 2 items, 1 of 2", false}}},
        {{key::LeftShift, key::RightBracket}, {{"chat, 2 items, 2 of 2", false}}},
        {{key::LeftShift, key::Comma}, {{"one", true}}},
        {{key::LeftControl, key::letter('c')}, {{"[stop]", true}, {"Text copyed", true}}},
    };
    for (const Case& c : cases) {
        t.press(c.keys);
        ASSERT_TRUE(states.tick(t.ctx()));
        EXPECT_EQ(t.take_speech(), c.said);
    }
    // Control+C copied the message reviewed last.
    EXPECT_EQ(t.clipboard().content, "one");
}

TEST_F(GameKeys, ExitQuestionNoCancelsAndYesClosesAfterTwoAndAHalfSeconds) {
    tick({key::Escape});
    ASSERT_NE(top_menu(), nullptr);
    EXPECT_EQ(t.take_texts(), (Texts{"Are you sure you want to exit? Menu. 2 items"}));
    // Up then Enter answers No; Down then Enter answers Yes below.
    tick({key::Up});
    tick({key::Enter});
    EXPECT_EQ(t.take_texts().back(), "Canceled.");
    EXPECT_EQ(states.size(), 2u);

    tick({key::Escape});
    tick({key::Down});
    tick({key::Enter});
    // Yes sends close and pushes the closing screen over the game.
    EXPECT_EQ(take_sent_names(), (Texts{"close"}));
    ASSERT_NE(dynamic_cast<game::ClosingScreen*>(&states.top()), nullptr);
    EXPECT_EQ(states.size(), 3u);
    // Messages are still handled while it waits.
    deliver(testing::chat("bye"));
    EXPECT_EQ(t.take_texts().back(), "bye");
    // At 2499 ms the closing screen stays up; the next millisecond reaches 2.5 s and pops it
    // together with the game screen.
    t.clock().advance(2499ms);
    tick();
    EXPECT_EQ(states.size(), 3u);
    t.clock().advance(1ms);
    tick();
    EXPECT_EQ(states.size(), 1u) << "back on the main menu";
    EXPECT_FALSE(t.connection().is_open());
}

}  // namespace
}  // namespace corvalith
