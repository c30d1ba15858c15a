// What the game screen does with each server message, on the fake connection and manual clock.
#include "game_fixture.hpp"
#include "screens/dialog.hpp"
#include "screens/text_entry.hpp"
#include "support/recorded_log.hpp"

namespace corvalith {
namespace {

using testing::GameFixture;
using testing::SpokenLine;
using Texts = std::vector<std::string>;
using Lines = std::vector<SpokenLine>;

// Each test starts logged in on the game screen. The helpers read the fixture's output through
// take_ calls, which consume what they return. That is why some tests call take_events or
// take_speech only to discard earlier output.
class ServerMessages : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // After login the state stack holds two entries, which later tests compare against: 1
        // means back at the main menu, 3 means something covers the game.
        log_in();
    }
    // Buffer names with their message counts: "main 2".
    Texts buffer_counts() {
        Texts out;
        // Buffers come out in the order the session holds them. Main and chat exist after login,
        // while misc, quests or connections appear only once a message is first filed there.
        for (const auto& b : session().buffers.buffers())
            out.push_back(b.name() + " " + std::to_string(b.messages().size()));
        return out;
    }
    // Sound events as "path" or "path @x,y".
    Texts sounds() {
        Texts out;
        for (const auto& e : t.take_events()) {
            if (e["event"] != "sound") continue;
            // One-shot sounds must not loop; the ambience test counts its looping events by hand
            // because this check would fail on them.
            EXPECT_EQ(e["looping"], false);
            std::string s = e["path"];
            // Only positional sounds carry x and y, giving for instance "sounds/guns/shot.mp3
            // @7,2".
            if (e.contains("x"))
                s += " @" + std::to_string(e["x"].get<int>()) + "," +
                     std::to_string(e["y"].get<int>());
            out.push_back(s);
        }
        return out;
    }
    Texts warnings(const testing::RecordedLog& log) {
        Texts out;
        // Only warn-level records are kept, each as "logger: text", so tests compare whole warning
        // lines.
        for (const auto& r : log.records())
            if (r.level == spdlog::level::warn) out.push_back(r.logger + ": " + r.text);
        return out;
    }
};

// An empty name files the text in misc and an empty sound plays nothing, as the buffer test shows.
net::Packet buffer(const std::string& text, const std::string& name, const std::string& sound) {
    net::Packet p;
    p.mutable_buffer()->set_text(text);
    p.mutable_buffer()->set_name(name);
    p.mutable_buffer()->set_sound(sound);
    return p;
}

// The signed direction lets tests send negative values, which the game refuses with a warning.
net::Packet online(const std::string& who, std::int64_t x, std::int64_t y, std::int32_t direction,
                   const std::string& map) {
    net::Packet p;
    auto& m = *p.mutable_online();
    m.set_who(who);
    m.set_x(x);
    m.set_y(y);
    m.set_direction(direction);
    m.set_map(map);
    return p;
}

net::Packet offline(const std::string& who) {
    net::Packet p;
    p.mutable_offline()->set_who(who);
    return p;
}

// The sound is named relative to sounds/; who picks the local-player or remote-player rules, and
// map decides whether others are heard.
net::Packet play(const std::string& sound, const std::string& who, const std::string& map) {
    net::Packet p;
    p.mutable_play()->set_sound(sound);
    p.mutable_play()->set_who(who);
    p.mutable_play()->set_map(map);
    return p;
}

// The text uses the line format seen in the tests: a map name, maxx, then tile, zone and ambience
// lines.
net::Packet parse_map(const std::string& text) {
    net::Packet p;
    p.mutable_parse_map()->set_data(text);
    return p;
}

TEST_F(ServerMessages, ConnectedAnnouncesAnAdminOnlyWhenTheFlagIsTrue) {
    // Both an absent flag and an explicit false must stay silent and leave admin unset.
    for (std::optional<bool> admin : {std::optional<bool>(), std::optional<bool>(false)}) {
        deliver(testing::connected({}, admin));
        EXPECT_TRUE(t.take_texts().empty());
        EXPECT_FALSE(session().me.admin);
    }
    // The third argument turns on the dev flag checked below.
    deliver(testing::connected({}, true, true));
    EXPECT_EQ(t.take_speech(), (Lines{{"You are an admin", false}}));
    // The announcement is filed in main and creates misc, while chat stays empty.
    EXPECT_EQ(buffer_counts(), (Texts{"main 1", "chat 0", "misc 1"}));
    EXPECT_TRUE(session().me.admin);
    EXPECT_TRUE(session().me.dev);
    // The name comes from the saved user setting; the nameless test removes it and gets an empty
    // name.
    EXPECT_EQ(session().me.name, "alice");
}

TEST_F(ServerMessages, ASecondConnectedListsPlayersAgainAndRebuildsTheLocalPlayer) {
    // Leaving the built-in map and moving the player first lets the checks below show that the
    // second connected resets both.
    deliver(parse_map("map cave\nmaxx 10\ntile 0 10 0 0 rock\n"));
    EXPECT_EQ(session().me.map.name(), "cave");
    session().me.x = 7;
    const auto players =
        std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::int32_t, std::string>>{
            {"bob", 3, 0, 1, "main"}, {"carol", -4, 9, 0, "cave"}};
    deliver(testing::connected(players));
    deliver(testing::connected(players));
    const auto& remote = session().remote_players;
    // Two deliveries of two players give four entries: the list is appended to, not replaced, so
    // index 3 is carol again.
    ASSERT_EQ(remote.size(), 4u);
    EXPECT_EQ(remote[0].name, "bob");
    EXPECT_EQ(remote[0].x, 3);
    EXPECT_EQ(remote[0].direction, 1u);
    EXPECT_EQ(remote[0].map.name(), "main");
    EXPECT_FALSE(remote[0].admin);
    EXPECT_EQ(remote[1].name, "carol");
    EXPECT_EQ(remote[1].x, -4);
    EXPECT_EQ(remote[1].y, 9);
    EXPECT_EQ(remote[3].name, "carol");
    // Back on the built-in map, at the start.
    EXPECT_EQ(session().me.map.name(), "main");
    // The built-in map has maxx 2000 and three tiles, which the online test relies on too.
    EXPECT_EQ(session().me.map.maxx(), 2000);
    EXPECT_EQ(session().me.map.tiles().size(), 3u);
    EXPECT_EQ(session().me.x, 0);
}

TEST_F(ServerMessages, AConnectedBeforeAnyUserIsSavedGivesANamelessPlayer) {
    t->settings.remove("user");
    deliver(testing::connected());
    EXPECT_EQ(session().me.name, "");
}

TEST_F(ServerMessages, ChatPlaysItsSoundAndIsSpokenQueuedIntoChatAndMain) {
    deliver(testing::chat("hello there"));
    // Order matters: the recv trace first, then the chat sound, then non-interrupting speech; the
    // one chat lands in both chat and main.
    auto events = t.take_events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0]["event"], "recv");
    EXPECT_EQ(events[0]["message"], "chat");
    EXPECT_EQ(events[1]["event"], "sound");
    EXPECT_EQ(events[1]["path"], "sounds/notifications/chat.mp3");
    EXPECT_EQ(events[2]["event"], "speak");
    EXPECT_EQ(events[2]["text"], "hello there");
    EXPECT_EQ(events[2]["interrupt"], false);
    EXPECT_EQ(buffer_counts(), (Texts{"main 1", "chat 1"}));
}

TEST_F(ServerMessages, BufferGoesToItsNamedBufferOrToMisc) {
    // A sound plays only if its file exists under sounds/; the packet names it without that
    // prefix.
    add_file("sounds/ui/bell.mp3");
    deliver(buffer("first", "", ""));
    deliver(buffer("second", "quests", "ui/bell.mp3"));
    deliver(buffer("third", "quests", ""));
    // Every text also goes to main, so three messages give main 3. The unnamed one creates misc
    // and the two named ones create quests.
    EXPECT_EQ(buffer_counts(), (Texts{"main 3", "chat 0", "misc 1", "quests 2"}));
    EXPECT_EQ(sounds(), (Texts{"sounds/ui/bell.mp3"}));
    EXPECT_EQ(t.take_speech(), (Lines{{"first", false}, {"second", false}, {"third", false}}));
}

TEST_F(ServerMessages, SayIsSpokenQueuedAndFiledNowhere) {
    net::Packet say;
    say.mutable_say()->set_text("Welcome back");
    deliver(say);
    EXPECT_EQ(t.take_speech(), (Lines{{"Welcome back", false}}));
    // Said text is spoken but filed in no buffer, so both counts stay 0.
    EXPECT_EQ(buffer_counts(), (Texts{"main 0", "chat 0"}));
}

TEST_F(ServerMessages, PongWithoutAPendingPingSaysNothing) {
    net::Packet pong;
    pong.mutable_pong();
    deliver(pong);
    EXPECT_TRUE(t.take_texts().empty());
}

TEST_F(ServerMessages, OnlineTwiceAddsTwoEntriesAndOfflineRemovesOne) {
    deliver(online("bob", 5, 0, 1, "main"));
    deliver(online("bob", 6, 0, 0, "main"));
    // The second online for bob adds an entry rather than updating the first.
    ASSERT_EQ(session().remote_players.size(), 2u);
    EXPECT_EQ(session().remote_players[1].x, 6);
    // Offline removes one entry, the oldest of that name, leaving the one at x 6.
    deliver(offline("bob"));
    ASSERT_EQ(session().remote_players.size(), 1u);
    EXPECT_EQ(session().remote_players[0].x, 6) << "the first entry of that name goes";
    // An unknown name removes nothing, but is still announced with a sound and a line, as the last
    // entries below show.
    deliver(offline("nobody"));
    EXPECT_EQ(session().remote_players.size(), 1u);
    EXPECT_EQ(sounds(),
              (Texts{"sounds/notifications/online.mp3", "sounds/notifications/online.mp3",
                     "sounds/notifications/offline.mp3", "sounds/notifications/offline.mp3"}));
    EXPECT_EQ(t.take_texts(), (Texts{"bob just came online", "bob just came online",
                                     "bob just went offline", "nobody just went offline"}));
    // The four announcements are filed in main and in a connections buffer that the first one
    // creates.
    EXPECT_EQ(buffer_counts(), (Texts{"main 4", "chat 0", "connections 4"}));
}

TEST_F(ServerMessages, OnlineForTheLocalPlayerMovesItAndKeepsTheMapContent) {
    // An online carrying the local player's name moves the local player instead of adding a remote
    // one.
    deliver(online("alice", 12, 0, 1, "elsewhere"));
    EXPECT_TRUE(session().remote_players.empty());
    EXPECT_EQ(session().me.x, 12);
    EXPECT_EQ(session().me.direction, 1u);
    EXPECT_EQ(session().me.map.name(), "elsewhere");
    // Only the map name changes; the three tiles of the built-in map stay.
    EXPECT_EQ(session().me.map.tiles().size(), 3u);
}

TEST_F(ServerMessages, MoveChangesEveryEntryOfThatNameAndNothingForAnUnknownName) {
    deliver(online("bob", 5, 0, 1, "main"));
    deliver(online("bob", 6, 0, 0, "main"));
    net::Packet move;
    auto& m = *move.mutable_move();
    m.set_who("bob");
    m.set_map("cave");
    m.set_y(4);
    // Only who, map and y are set, so every bob entry gets the new map and y.
    deliver(move);
    for (const auto& bob : session().remote_players) {
        EXPECT_EQ(bob.y, 4);
        EXPECT_EQ(bob.map.name(), "cave");
    }
    EXPECT_EQ(session().remote_players[0].x, 5) << "absent fields stay";
    m.set_who("nobody");
    // x is set only now, under a name nobody has, and must reach no entry.
    m.set_x(99);
    deliver(move);
    for (const auto& bob : session().remote_players) EXPECT_NE(bob.x, 99);
}

TEST_F(ServerMessages, MoveClientPlacesTheLocalPlayerStanding) {
    session().me.movement_state = world::MovementState::Falling;
    // Non-default movement values make the reset visible after the message.
    session().me.step_interval = 80;
    session().me.air_ticks = 4;
    net::Packet move;
    auto& m = *move.mutable_move_client();
    m.set_who("whoever");
    m.set_map("cave");
    m.set_x(40);
    m.set_direction(1);
    // who names someone else, yet the local player is moved; y is not set and ends at 0.
    deliver(move);
    EXPECT_EQ(session().me.x, 40);
    EXPECT_EQ(session().me.y, 0);
    EXPECT_EQ(session().me.direction, 1u);
    EXPECT_EQ(session().me.map.name(), "cave");
    // The player also lands standing: the falling state is cleared, the step interval goes from 80
    // back to 180, and air ticks go back to 0.
    EXPECT_EQ(session().me.movement_state, world::MovementState::Standing);
    EXPECT_EQ(session().me.step_interval, 180u);
    EXPECT_EQ(session().me.air_ticks, 0u);
}

TEST_F(ServerMessages, PlayForTheLocalPlayerNeedsSelfPlayAndIsNeverPositional) {
    add_file("sounds/guns/shot.mp3");
    // Without self_play, the player's own sound stays silent.
    deliver(play("guns/shot.mp3", "alice", "main"));
    EXPECT_TRUE(sounds().empty());
    net::Packet self = play("guns/shot.mp3", "alice", "other map");
    // With self_play present, though false, the sound plays; neither the other map nor x 50 makes
    // it positional.
    self.mutable_play()->set_self_play(false);
    self.mutable_play()->set_x(50);
    deliver(self);
    EXPECT_EQ(sounds(), (Texts{"sounds/guns/shot.mp3"}));
}

TEST_F(ServerMessages, PlayForAnotherPlayerSoundsOnTheSameMapOnly) {
    add_file("sounds/guns/shot.mp3");
    // Without x and y in the packet, a same-map sound is placed at the local player's position,
    // 7,2.
    session().me.x = 7;
    session().me.y = 2;
    // bob is on cave while the local player is on main, so nothing plays.
    deliver(play("guns/shot.mp3", "bob", "cave"));
    EXPECT_TRUE(sounds().empty());
    deliver(play("guns/shot.mp3", "bob", "main"));
    net::Packet placed = play("guns/shot.mp3", "bob", "main");
    placed.mutable_play()->set_x(-30);
    placed.mutable_play()->set_y(4);
    deliver(placed);
    EXPECT_EQ(sounds(), (Texts{"sounds/guns/shot.mp3 @7,2", "sounds/guns/shot.mp3 @-30,4"}));
}

TEST_F(ServerMessages, PlayOfAMissingOrEscapingSoundIsOnlyLogged) {
    // The file exists outside sounds/. The expected warnings show each path joined to sounds/ and
    // reported missing, and nothing plays.
    add_file("secret.mp3");
    testing::RecordedLog log;
    for (const char* name :
         {"nope.mp3", "../secret.mp3", "a/../../secret.mp3", "/etc/passwd", ""}) {
        deliver(play(name, "bob", "main"));
    }
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(warnings(log),
              (Texts{"corvalith::game: Tried to play a sound that does not exist, sounds/nope.mp3",
                     "corvalith::game: Tried to play a sound that does not exist, "
                     "sounds/../secret.mp3",
                     "corvalith::game: Tried to play a sound that does not exist, "
                     "sounds/a/../../secret.mp3",
                     "corvalith::game: Tried to play a sound that does not exist, "
                     "sounds//etc/passwd",
                     "corvalith::game: Tried to play a sound that does not exist, sounds/"}));
}

TEST_F(ServerMessages, OutOfRangeDataIsIgnoredWithAWarning) {
    add_file("sounds/guns/shot.mp3");
    deliver(online("bob", 5, 0, 1, "main"));
    // Discard bob's announcement so the checks below see only what the refused messages produce.
    t.take_events();
    t.take_speech();
    testing::RecordedLog log;
    // Five refused messages follow, one warning each: negative directions in online, connected and
    // move, a negative y in move_client, and an x out of range in play.
    deliver(online("carol", 1, 1, -1, "main"));
    deliver(testing::connected({{"dave", 0, 0, -2, "main"}}));
    net::Packet move;
    move.mutable_move()->set_who("bob");
    move.mutable_move()->set_map("cave");
    move.mutable_move()->set_direction(-1);
    deliver(move);
    net::Packet placed;
    placed.mutable_move_client()->set_map("cave");
    placed.mutable_move_client()->set_y(-1);
    deliver(placed);
    net::Packet far = play("guns/shot.mp3", "bob", "main");
    // 1 << 31 is 2147483648, one past the largest 32-bit signed value.
    far.mutable_play()->set_x(std::int64_t{1} << 31);
    deliver(far);
    EXPECT_EQ(warnings(log).size(), 5u);
    // Nothing from the refused messages is applied. Carol and dave are not added, bob keeps main
    // although the move named a valid map, and the local player keeps main and y 0.
    ASSERT_EQ(session().remote_players.size(), 1u);
    EXPECT_EQ(session().remote_players[0].map.name(), "main");
    EXPECT_EQ(session().me.map.name(), "main");
    EXPECT_EQ(session().me.y, 0);
    EXPECT_TRUE(sounds().empty());
    // Even carol's online announcement is skipped, so the whole message is refused before anything
    // is said.
    EXPECT_TRUE(t.take_texts().empty());
}

TEST_F(ServerMessages, ParseMapReplacesTheMapOrKeepsItWhenRefused) {
    deliver(parse_map("map cave\nmaxx 40\ntile 0 40 0 0 rock\nzone 0 5 0 0 The Old Well\n"));
    EXPECT_EQ(session().me.map.name(), "cave");
    EXPECT_EQ(session().me.map.maxx(), 40);
    testing::RecordedLog log;
    // The tile's second field is not a number, so the whole map is refused and cave stays.
    deliver(parse_map("map broken\ntile 0 x 0 0 rock\n"));
    EXPECT_EQ(session().me.map.name(), "cave");
    ASSERT_EQ(warnings(log).size(), 1u);
    // rfind from position 0 tests for a prefix, since the warning continues after these words.
    EXPECT_EQ(warnings(log)[0].rfind("corvalith::game: Kept the current map", 0), 0u);
}

TEST_F(ServerMessages, AmbiencesPlayOnlyWhileThePlayerIsInsideTheirBox) {
    add_file("sounds/amb/wind.mp3");
    add_file("sounds/amb/river.mp3");
    // The first two numbers of each ambience line bound x here: 0..10 and 5..20. The third line
    // names a file that does not exist.
    deliver(parse_map(
        "map vale\nmaxx 50\ntile 0 50 0 0 grass\nambience 0 10 0 0 sounds/amb/wind.mp3 0.5\n"
        "ambience 5 20 0 3 sounds/amb/river.mp3\nambience 0 9 0 0 sounds/amb/missing.mp3\n"));
    auto& ambiences = session().ambiences;
    ASSERT_EQ(ambiences.size(), 2u) << "a missing file drops its line";
    // At arrival the player is at x 0, inside only the first box.
    EXPECT_FALSE(ambiences.paused(0));
    EXPECT_TRUE(ambiences.paused(1));
    session().me.x = 7;
    // Pausing is updated on tick: x 7 lies in both 0..10 and 5..20.
    tick();
    EXPECT_FALSE(ambiences.paused(0));
    EXPECT_FALSE(ambiences.paused(1));
    // x 15 lies only in 5..20, so the first ambience pauses.
    session().me.x = 15;
    tick();
    EXPECT_TRUE(ambiences.paused(0));
    EXPECT_FALSE(ambiences.paused(1));
    // Both start looping when the map arrives.
    std::size_t looping = 0;
    for (const auto& e : t.take_events())
        if (e["event"] == "sound" && e["looping"] == true) ++looping;
    EXPECT_EQ(looping, 2u);
}

TEST_F(ServerMessages, WeaponDataSetsAutomatic) {
    net::Packet weapon;
    weapon.mutable_weapon_data()->set_automatic(true);
    deliver(weapon);
    // Each weapon_data sets automatic to the flag it carries, true then false.
    EXPECT_TRUE(session().automatic);
    weapon.mutable_weapon_data()->set_automatic(false);
    deliver(weapon);
    EXPECT_FALSE(session().automatic);
}

TEST_F(ServerMessages, AccountCreatedOutsideAccountCreationChangesNothing) {
    net::Packet created;
    created.mutable_account_created();
    deliver(created);
    // Two states means the game screen stays on top, with no text either.
    EXPECT_EQ(states.size(), 2u);
    EXPECT_TRUE(t.take_texts().empty());
}

TEST_F(ServerMessages, CloseSpeaksAndReturnsToTheMainMenu) {
    net::Packet close;
    close.mutable_close();
    deliver(close);
    // The close notice interrupts speech, unlike ordinary messages.
    EXPECT_EQ(t.take_speech(), (Lines{{"Your connection has been closed!", true}}));
    EXPECT_EQ(states.size(), 1u);
    EXPECT_FALSE(t.connection().is_open());
}

TEST_F(ServerMessages, AnErrorUnderTheChatPromptReplacesItAndIsShownOnce) {
    // Slash opens the chat prompt over the game.
    tick({key::Slash});
    ASSERT_NE(dynamic_cast<TextEntry*>(&states.top()), nullptr);
    net::Packet error;
    error.mutable_error()->set_reason("You are muted");
    deliver(error);
    ASSERT_NE(dynamic_cast<Dialog*>(&states.top()), nullptr);
    // Three states: the dialog took the prompt's place instead of stacking on it.
    EXPECT_EQ(states.size(), 3u);
    EXPECT_EQ(t.take_texts().back(), "You are muted");
    // Enter dismisses the dialog and returns straight to the game, with the connection kept open.
    tick({key::Enter});
    EXPECT_EQ(states.size(), 2u) << "back in the game";
    EXPECT_TRUE(t.connection().is_open());
    // Further ticks show the error was handled once: nothing new is said and no dialog returns.
    tick();
    tick();
    EXPECT_EQ(states.size(), 2u);
    EXPECT_TRUE(t.take_texts().empty());
}

TEST_F(ServerMessages, MessagesAreHandledWhileAPromptCoversTheGame) {
    tick({key::Slash});
    t.take_speech();
    // A chat arrives while the prompt is on top; it is still spoken and the prompt stays.
    deliver(testing::chat("still here"));
    EXPECT_EQ(t.take_speech(), (Lines{{"still here", false}}));
    EXPECT_NE(dynamic_cast<TextEntry*>(&states.top()), nullptr);
}

TEST_F(ServerMessages, UndecodablePayloadsAreDroppedAndTheNextMessageIsHandled) {
    // Three arbitrary bytes and an empty payload reach the game without being valid messages.
    t.connection().inject_bytes({0xFF, 0xFF, 0xFF});
    t.connection().inject_bytes({});
    deliver(testing::chat("after the noise"));
    tick();
    tick();
    // Only the chat comes out, once, so the bad payloads were dropped without blocking what
    // followed.
    EXPECT_EQ(t.take_texts(), (Texts{"after the noise"}));
}

// Each message is the one the previous tick's poll received, handled exactly once.
TEST_F(ServerMessages, OneMessagePerTickInArrivalOrder) {
    for (const char* text : {"one", "two", "three"}) t.connection().inject(testing::chat(text));
    // The first tick only polls "one"; it is handled on the next tick.
    tick();
    EXPECT_TRUE(t.take_texts().empty());
    for (const char* text : {"one", "two", "three"}) {
        tick();
        EXPECT_EQ(t.take_texts(), (Texts{text}));
    }
    // After "three" the queue is empty, so a further tick says nothing.
    tick();
    EXPECT_TRUE(t.take_texts().empty());
}

}  // namespace
}  // namespace corvalith
