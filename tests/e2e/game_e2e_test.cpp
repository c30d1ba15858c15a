// The real client against a scripted game server on loopback: logging in, the account flows, what
// the server's messages sound like, the in-game keys and leaving. Read through the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <thread>

#include "support/hex.hpp"
#include "support/scripted_game.hpp"

namespace corvalith {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedGame;

// Returns the first line of /etc/machine-id, or of /var/lib/dbus/machine-id if the first file
// gives nothing, and an empty string if neither has a non-empty line. The login test needs it to
// be 32 characters, and the create test compares it with the id the client sends.
std::string machine_id() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (std::getline(in, id) && !id.empty()) return id;
    }
    return "";
}

// mutable_connected marks the connected member as present even when it stays empty. admin is set
// only when it is true, so a non-admin packet leaves the field unset rather than writing false.
net::Packet connected(bool admin) {
    net::Packet packet;
    auto& m = *packet.mutable_connected();
    if (admin) m.set_admin(true);
    return packet;
}

// The length-prefixed field `number` holding `text`, in hex.
std::string string_field(int number, const std::string& text) {
    // Encodes a protobuf length-delimited field: a tag byte of number << 3 | 2, then one length
    // byte. This holds only while number is below 16 and text is shorter than 128 bytes. For
    // example, field 1 gives 0x0A and field 4 gives 0x22.
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(number << 3 | 2),
                                       static_cast<std::uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return testing::to_hex(bytes);
}

// Every speak event's text, in order.
std::vector<std::string> spoken(const testing::GameFolder& folder) {
    std::vector<std::string> texts;
    for (const auto& e : folder.events())
        if (e["event"] == "speak") texts.push_back(e["text"]);
    return texts;
}

// Looks for the secret in the trace, in stderr, in stdout and in the client's log under the test
// home. A find that returns npos means the secret is absent from that file.
void expect_secret_nowhere(const testing::GameFolder& folder, const std::string& secret) {
    EXPECT_EQ(testing::read_file(folder.trace()).find(secret), std::string::npos);
    EXPECT_EQ(testing::read_file(folder.err()).find(secret), std::string::npos);
    EXPECT_EQ(testing::read_file(folder.out()).find(secret), std::string::npos);
    EXPECT_EQ(testing::read_file(folder.home() / "Documents/corvalith.log").find(secret),
              std::string::npos);
}

TEST(GameEndToEnd, SavedCredentialsSendAByteExactLoginAndThePasswordStaysSecret) {
    ScriptedGame game;
    const std::string password = "correct horse battery";
    game.save_credentials("alice", password);
    auto client = game.start();
    ASSERT_TRUE(game.log_in(connected(false)));
    // The login is the only message the server has received so far, so it is index 0 below.
    ASSERT_EQ(game.server.received_bytes().size(), 1u);
    const std::string id = machine_id();
    // Thirty-two characters fit in a single length byte, which keeps body_size below a fixed
    // bound.
    ASSERT_EQ(id.size(), 32u);
    const std::string body = string_field(1, "alice") + " " + string_field(2, password) + " " +
                             string_field(3, "0.3.0") + " " + string_field(4, id);
    // Each field adds 2 header bytes plus its text: "alice" is 5, the password is 21, "0.3.0" is 5
    // and the id is 32. That sums to 73, which is 0x49, well under the 128 that one length byte
    // can hold.
    const std::size_t body_size = 2 + 5 + 2 + password.size() + 2 + 5 + 2 + 32;
    // 0x1A is 3 << 3 | 2, so the login is Packet field 3, followed by its length and then the four
    // fields in order.
    EXPECT_EQ(testing::to_hex(game.server.received_bytes()[0]),
              "1A " +
                  testing::to_hex(std::vector<std::uint8_t>{static_cast<std::uint8_t>(body_size)}) +
                  " " + body);
    ASSERT_TRUE(game.wait_spoken("Logging in..."));
    auto send = game.folder.find("send", "login");
    ASSERT_TRUE(send);
    // The client's own trace records the login it sent, with the password masked.
    EXPECT_EQ((*send)["fields"]["password"], "***");
    ASSERT_TRUE(
        game.serve_until([&] { return game.folder.find("recv", "connected").has_value(); }));
    // In the game, Escape opens a two-item confirmation menu instead of leaving.
    EXPECT_TRUE(testing::xdotool_key("Escape"));
    EXPECT_TRUE(game.wait_spoken("Are you sure you want to exit? Menu. 2 items"));
    // The client is killed rather than confirmed out. The files are searched only after that, so
    // they no longer grow.
    client->kill();
    expect_secret_nowhere(game.folder, password);
}

TEST(GameEndToEnd, DevelopmentRunsSetDev) {
    ScriptedGame game;
    game.save_credentials("alice", "correct horse battery");
    // The variable is set to an empty string, so its presence alone is what turns dev on.
    auto client = game.start({{"CORVALITH_DEV", ""}});
    ASSERT_TRUE(game.log_in(connected(false)));
    auto login = game.received("login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_TRUE(login[0].login().has_dev());
    EXPECT_TRUE(login[0].login().dev());
    // The last two bytes are 0x28 (5 << 3 | 0, field 5 as a varint) and 1. This means dev is
    // encoded last and is true. The size() - 5 keeps "28 01" together with its space.
    EXPECT_EQ(testing::to_hex(game.server.received_bytes()[0])
                  .substr(testing::to_hex(game.server.received_bytes()[0]).size() - 5),
              "28 01");
    client->kill();
}

TEST(GameEndToEnd, LoginAsWithASevenBytePasswordReturnsSilentlyKeepingTheUserName) {
    ScriptedGame game;
    auto client = game.start();
    ASSERT_TRUE(game.folder.wait_spoken("Main Menu. 4 items"));
    // No item is selected at start, so Down Down lands on Login as, item 2.
    ASSERT_TRUE(testing::xdotool_key("Down Down Return"));
    ASSERT_TRUE(game.wait_spoken("Enter you're username"));
    ASSERT_TRUE(testing::run_shell("xdotool type bob") == 0);
    ASSERT_TRUE(testing::xdotool_key("Return"));
    ASSERT_TRUE(game.wait_spoken("Enter you're password"));
    // The count is taken before the short password, so that the check below can prove exactly one
    // thing was said after it.
    const std::size_t said_before = spoken(game.folder).size();
    ASSERT_TRUE(testing::run_shell("xdotool type 1234567") == 0);
    ASSERT_TRUE(testing::xdotool_key("Return"));
    // Back on the main menu: the next arrow is the menu's.
    ASSERT_TRUE(testing::xdotool_key("Down"));
    // Login as was still selected, so one Down reaches item 3. That shows the client went back to
    // the main menu.
    ASSERT_TRUE(game.wait_spoken("create account. 3 of 4"));
    auto said = spoken(game.folder);
    // The only new speech is the menu item, so the seven-byte password produced no error message.
    ASSERT_EQ(said.size(), said_before + 1) << "nothing between the password and the menu";
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_EQ(client->wait_for(10s), 0);
    EXPECT_EQ(game.count_received("login"), 0u);
    // Another Fernet implementation decrypts the settings with the test key. Only the user name
    // was kept, not the password.
    auto saved = testing::open_with_python(game.folder.settings(), testing::kE2eSettingsKey);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, "{\n  \"user\": \"bob\"\n}");
    expect_secret_nowhere(game.folder, "1234567");
}

std::size_t times_spoken(const testing::GameFolder& folder, const std::string& text) {
    auto said = spoken(folder);
    return static_cast<std::size_t>(std::count(said.begin(), said.end(), text));
}

// Chooses "create account" from the main menu (the menu remembers its selection) and answers the
// prompts in turn, each once it has been spoken.
void create_account(ScriptedGame& game, const std::vector<std::string>& answers) {
    // These are the prompts in the order the client asks them. Answer i is typed after prompt i is
    // spoken.
    const std::string prompts[] = {"Enter your username",
                                   "Enter your password, At least 8 characters",
                                   "Enter your email address"};
    // Counts are taken before Return because earlier rounds spoke the same prompts. Waiting for a
    // count to rise tells a new prompt apart from an old one.
    std::vector<std::size_t> before;
    for (const auto& prompt : prompts) before.push_back(times_spoken(game.folder, prompt));
    ASSERT_TRUE(testing::xdotool_key("Return"));
    // answers may be shorter than prompts when a refusal ends the flow early. For example, {"new
    // user"} is refused at the username, so only the first prompt is waited for.
    for (std::size_t i = 0; i < answers.size(); ++i) {
        ASSERT_TRUE(game.serve_until([&] {
            return times_spoken(game.folder, prompts[i]) > before[i];
        })) << prompts[i];
        // The answer is wrapped in single quotes for the shell, so "new user" is typed with its
        // space. An answer must not contain a single quote.
        ASSERT_EQ(testing::run_shell("xdotool type '" + answers[i] + "'"), 0);
        ASSERT_TRUE(testing::xdotool_key("Return"));
    }
}

TEST(GameEndToEnd, CreateAccountShowsItsThreeErrorsAndTheSuccess) {
    ScriptedGame game(8);
    auto client = game.start();
    ASSERT_TRUE(game.folder.wait_spoken("Main Menu. 4 items"));
    // From no selection, the first Up wraps to Exit (4 of 4) and the second reaches create
    // account.
    ASSERT_TRUE(testing::xdotool_key("Up Up"));
    ASSERT_TRUE(game.folder.wait_spoken("create account. 3 of 4"));
    // Each entry pairs answers that stop at one check with the error that check speaks: a space in
    // the user name, a five-character password against the 8 minimum, and an email address the
    // client refuses.
    const std::pair<std::vector<std::string>, std::string> refusals[] = {
        {{"new user"}, "Error: Username can't be empty or contain whitepsaces!"},
        {{"newuser", "short"}, "Error: Password too short!"},
        {{"newuser", "password1", "nowhere"}, "Error: Invalid email address"},
    };
    for (const auto& [answers, error] : refusals) {
        create_account(game, answers);
        ASSERT_TRUE(game.wait_spoken(error));
        // The main menu keeps create account selected, so create_account's Return picks it again.
        ASSERT_TRUE(testing::xdotool_key("Return"));  // dismissed: back on the main menu
    }
    create_account(game, {"newuser", "password1", "new@example.org"});
    ASSERT_TRUE(game.wait_received("create"));
    auto create = game.received("create")[0].create();
    EXPECT_EQ(create.user(), "newuser");
    EXPECT_EQ(create.password(), "password1");
    EXPECT_EQ(create.email(), "new@example.org");
    EXPECT_EQ(create.id(), machine_id());
    ASSERT_TRUE(game.wait_spoken("Creating..."));
    net::Packet created;
    // This creates an empty account_created member, which is enough for the client to report
    // success.
    created.mutable_account_created();
    game.send(created);
    ASSERT_TRUE(game.wait_spoken("Account successfully created, Press enter to continue..."));
    ASSERT_TRUE(testing::xdotool_key("Return"));
    // The pause lets Return take the client back to the main menu before Escape, which must then
    // end the program with status 0.
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_EQ(client->wait_for(10s), 0);
    expect_secret_nowhere(game.folder, "password1");
}

// One visit: the admin notice, a chat in its buffers, a zone, walking, the position, the ping and
// the server closing the connection.
TEST(GameEndToEnd, AVisitToTheWorld) {
    ScriptedGame game;
    game.save_credentials("alice", "correct horse battery");
    auto client = game.start();
    ASSERT_TRUE(game.log_in(connected(true)));
    ASSERT_TRUE(game.wait_spoken("You are an admin"));
    // The admin notice does not interrupt, so it queues behind earlier speech.
    EXPECT_EQ((*game.folder.find("speak", "You are an admin"))["interrupt"], false);

    net::Packet chat;
    chat.mutable_chat()->set_message("hello alice");
    game.send(chat);
    ASSERT_TRUE(game.wait_spoken("hello alice"));
    EXPECT_EQ((*game.folder.find("speak", "hello alice"))["interrupt"], false);
    ASSERT_TRUE(game.folder.find("sound", "sounds/notifications/chat.mp3"));
    // ] moves to the next buffer. Chat is buffer 2 of 3 and holds one item.
    ASSERT_TRUE(testing::xdotool_key("bracketright"));
    ASSERT_TRUE(game.wait_spoken("chat, 1 items, 2 of 3"));
    ASSERT_TRUE(testing::xdotool_key("bracketleft"));
    // [ goes back to main, which holds both the admin notice and the chat, so 2 items.
    ASSERT_TRUE(game.wait_spoken("main, 2 items, 1 of 3")) << "admin notice and chat in main";

    net::Packet map;
    // The player stands at 0, 0 inside the zone line, so the zone name is spoken once the map
    // arrives. Walking right later leaves it.
    map.mutable_parse_map()->set_data(
        "map meadow\nmaxx 100\ntile 0 100 0 0 grass\nzone 0 2 0 0 The Old Well\n");
    game.send(map);
    ASSERT_TRUE(game.wait_spoken("The Old Well"));

    ASSERT_TRUE(testing::xdotool_key("c"));
    ASSERT_TRUE(game.wait_spoken("0, 0, on grass on meadow"));

    // Right is held for one second. Each step the client takes while it is held is sent as a move.
    ASSERT_EQ(testing::run_shell("xdotool keydown Right sleep 1 keyup Right"), 0);
    ASSERT_TRUE(game.serve_until([&] { return game.count_received("move") >= 4; }));
    auto moves = game.received("move");
    // Each move advances x by one from 1, keeps y at 0, and carries no direction.
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].move().x(), static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(moves[i].move().y(), 0);
        EXPECT_FALSE(moves[i].move().has_direction());
    }
    ASSERT_TRUE(game.wait_spoken("Uncharted area"));

    ASSERT_TRUE(testing::xdotool_key("F3"));
    ASSERT_TRUE(game.wait_received("ping"));
    ASSERT_TRUE(game.wait_spoken("Pinging"));
    net::Packet pong;
    pong.mutable_pong();
    game.send(pong);
    // The reported ping time varies, so only the sentence's shape is matched, across all speech so
    // far.
    ASSERT_TRUE(game.serve_until([&] {
        for (const auto& text : spoken(game.folder))
            if (std::regex_match(text, std::regex("The ping took [0-9]+ milliseconds")))
                return true;
        return false;
    }));

    net::Packet close;
    close.mutable_close();
    game.send(close);
    ASSERT_TRUE(game.wait_spoken("Your connection has been closed!"));
    ASSERT_TRUE(testing::xdotool_key("Down"));
    // Login had been the selected item, so Down reaching Login as proves the client is back on the
    // main menu.
    ASSERT_TRUE(game.wait_spoken("Login as. 2 of 4")) << "back on the main menu";
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_EQ(client->wait_for(10s), 0);
}

TEST(GameEndToEnd, ExitYesSendsCloseAndTheMainMenuIsBackTwoAndAHalfSecondsLater) {
    ScriptedGame game;
    game.save_credentials("alice", "correct horse battery");
    auto client = game.start();
    ASSERT_TRUE(game.log_in(connected(false)));
    ASSERT_TRUE(
        game.serve_until([&] { return game.folder.find("recv", "connected").has_value(); }));
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_TRUE(game.wait_spoken("Are you sure you want to exit? Menu. 2 items"));
    ASSERT_TRUE(testing::xdotool_key("Down"));
    // From no selection, Down picks the first item, Yes.
    ASSERT_TRUE(game.wait_spoken("Yes. 1 of 2"));
    ASSERT_TRUE(testing::xdotool_key("Return"));
    ASSERT_TRUE(game.wait_received("close"));
    // Timing starts from the moment the server has the close.
    const auto closed_at = std::chrono::steady_clock::now();
    // Keep asking the main menu until it answers.
    ASSERT_TRUE(game.serve_until(
        [&] {
            testing::xdotool_key("Down");
            return game.folder.find("speak", "Login as. 2 of 4").has_value();
        },
        10s));
    const auto waited = std::chrono::steady_clock::now() - closed_at;
    // The test name says two and a half seconds. This bound leaves 100 ms of slack for the close
    // to travel to the server.
    EXPECT_GE(waited, 2400ms);
    ASSERT_TRUE(testing::xdotool_key("Escape"));
    ASSERT_EQ(client->wait_for(10s), 0);
}

}  // namespace
}  // namespace corvalith
