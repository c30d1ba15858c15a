// Accounts and sessions through the server core: Create, Login with every answer, what a new
// player is told, and how a session ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server/account_rules.hpp"
#include "server_fixture.hpp"

namespace corvalith::server::testing {
namespace {

using ::testing::ElementsAre;

// Each Create is answered with account_created alone. Only ann, the first account on file, gets
// the admin flag in her Connected at login; bob, created second, does not.
TEST_F(ServerTest, CreateAnswersAccountCreatedAndTheFirstAccountIsTheAdmin) {
    EXPECT_THAT(names(to(create(1, "ann"), 1)), ElementsAre("account_created"));
    EXPECT_THAT(names(to(create(2, "bob"), 2)), ElementsAre("account_created"));

    // Each login uses a peer that has not spoken yet, and the first packet back to it is
    // Connected.
    const auto ann = to(login(3, "ann"), 3);
    ASSERT_FALSE(ann.empty());
    ASSERT_TRUE(ann[0].has_connected());
    EXPECT_TRUE(ann[0].connected().admin());
    const auto bob = to(login(4, "bob"), 4);
    ASSERT_TRUE(bob[0].has_connected());
    EXPECT_FALSE(bob[0].connected().admin());
}

TEST_F(ServerTest, CreateRefusesWithAReason) {
    create(1, "taken");
    start(2);  // bots "bot1" and "bot2" play, and the account "taken" stays on file
    struct Case {
        std::string user, password, email, reason;
    };
    // Taken together, the cases bound the rules. A name must be non-empty and have no space, tab
    // or no-break space. A name of 33 characters is refused, a password of 7 bytes is short, 1025
    // bytes is long, and an email of 255 bytes is long. bot2 counts as taken just like a stored
    // account.
    const std::vector<Case> cases = {
        {"", "password1", "a@b.c", kBadName},
        {"two words", "password1", "a@b.c", kBadName},
        {"tab\there", "password1", "a@b.c", kBadName},
        {"no\u00a0break", "password1", "a@b.c", kBadName},
        {std::string(33, 'x'), "password1", "a@b.c", kBadName},
        {"short", "1234567", "a@b.c", kShortPassword},
        {"long", std::string(1025, 'p'), "a@b.c", kLongPassword},
        {"mail", "password1", std::string(255, 'm'), kLongEmail},
        {"taken", "password1", "a@b.c", kNameTaken},
        {"bot2", "password1", "a@b.c", kNameTaken},
    };
    // Each case gets its own peer id from 10 up, and to(…, peer) keeps only the packets for that
    // peer.
    PeerId peer = 10;
    for (const Case& c : cases) {
        const auto answer = to(create(peer, c.user, c.password, c.email), peer);
        // Each refusal is one error packet whose reason matches the rule broken. The user name is
        // streamed so a failure shows which case it was.
        ASSERT_EQ(answer.size(), 1u) << c.user;
        ASSERT_TRUE(answer[0].has_error()) << c.user;
        EXPECT_EQ(answer[0].error().reason(), c.reason) << c.user;
        ++peer;
    }
    // Four Cyrillic letters are eight bytes, a long enough password; a name is counted in
    // characters, whatever their bytes.
    EXPECT_THAT(names(to(create(peer, "имя", "пара"), peer)), ElementsAre("account_created"));
    // In UTF-8, 16 'x' plus 16 'ä' is 32 characters in 48 bytes and is accepted. One more 'ä'
    // makes 33 characters and is refused, the same limit as the 33-'x' case.
    std::string name = std::string(16, 'x');
    for (int i = 0; i < 16; ++i) name += "ä";
    EXPECT_THAT(names(to(create(peer + 1, name, "password1"), peer + 1)),
                ElementsAre("account_created"));
    EXPECT_THAT(names(to(create(peer + 2, name + "ä", "password1"), peer + 2)),
                ElementsAre("error"));
}

TEST_F(ServerTest, LoginSendsConnectedTheMapAndTheSpawnThenTellsTheOthers) {
    // ann joins first, so she is already on the roster when bob's login runs.
    join(1, "ann");
    // ann walks away from the spawn point before bob comes.
    send(1, move(8, 0));
    // join returns the Outbox of bob's login, which holds packets for both bob and ann.
    const Outbox out = join(2, "bob");

    const auto bob = to(out, 2);
    // The order matters: Connected, then the map text, then bob's placement.
    ASSERT_THAT(names(bob), ElementsAre("connected", "parse_map", "move_client"));
    const auto& connected = bob[0].connected();
    ASSERT_EQ(connected.players_size(), 1);  // ann only, never bob himself
    EXPECT_EQ(connected.players(0).name(), "ann");
    EXPECT_EQ(connected.players(0).map(), "main");
    // x is 8, not the spawn's 5, so Connected reports ann's position after her move, not where she
    // started.
    EXPECT_EQ(connected.players(0).x(), 8);
    EXPECT_FALSE(connected.has_dev());
    EXPECT_EQ(bob[1].parse_map().data(), kMainMap);
    const auto& placed = bob[2].move_client();
    EXPECT_EQ(placed.who(), "bob");
    EXPECT_EQ(placed.map(), "main");
    // bob lands on main's spawn point, x 5, y 0, while ann is away at x 8.
    EXPECT_EQ(placed.x(), 5);
    EXPECT_EQ(placed.y(), 0);

    // ann gets exactly one packet, an online notice carrying bob's map and spawn x.
    const auto ann = to(out, 1);
    ASSERT_THAT(names(ann), ElementsAre("online"));
    EXPECT_EQ(ann[0].online().who(), "bob");
    EXPECT_EQ(ann[0].online().map(), "main");
    EXPECT_EQ(ann[0].online().x(), 5);
}

TEST_F(ServerTest, ConnectedEchoesTheDevelopmentFlag) {
    create(1, "ann");
    server->connected(2);
    clock.advance(std::chrono::seconds(1));
    const Outbox out = send(2, packet([](net::Packet& p) {
                                p.mutable_login()->set_user("ann");
                                p.mutable_login()->set_password("password1");
                                p.mutable_login()->set_dev(true);
                            }));
    ASSERT_TRUE(to(out, 2).at(0).has_connected());
    EXPECT_TRUE(to(out, 2).at(0).connected().dev());
}

// ann is logged in and bob only created, so the cases cover a wrong password, an unknown name, an
// oversized password and a second login for ann.
TEST_F(ServerTest, LoginRefusals) {
    join(1, "ann");
    create(2, "bob");
    struct Case {
        std::string user, password, reason;
    };
    // A 2000-byte password gets the generic login reason, not a length error as Create gives. ann
    // with a wrong password is told of the wrong credentials, not that she is logged in, so the
    // password is checked first.
    const std::vector<Case> cases = {
        {"bob", "wrong-password", "Wrong user name or password"},
        {"nobody", "password1", "Wrong user name or password"},
        {"bob", std::string(2000, 'p'), "Wrong user name or password"},
        {"ann", "wrong-password", "Wrong user name or password"},
        {"ann", "password1", "That user is already logged in"},
    };
    PeerId peer = 10;
    for (const Case& c : cases) {
        const auto answer = to(login(peer, c.user, c.password), peer);
        ASSERT_EQ(answer.size(), 1u) << c.user;
        EXPECT_EQ(answer[0].error().reason(), c.reason) << c.user << " " << c.password.size();
        ++peer;
    }
    // No refusal added anyone, and bob was only created, so ann stays the only player.
    EXPECT_EQ(server->roster().players().size(), 1u);
}

TEST_F(ServerTest, CloseAndAVanishedPeerEndTheSessionWithOfflineToTheOthers) {
    join(1, "ann");
    join(2, "bob");
    join(3, "cat");

    // Close sends bob nothing: the two packets are one offline to ann and one to cat.
    Outbox out = send(2, packet([](net::Packet& p) { p.mutable_close(); }));
    ASSERT_EQ(out.size(), 2u);
    for (PeerId peer : {1u, 3u}) {
        ASSERT_THAT(names(to(out, peer)), ElementsAre("offline"));
        EXPECT_EQ(to(out, peer)[0].offline().who(), "bob");
    }
    // The connection stays, but it is no longer bob: his moves go nowhere, and he may log in
    // again.
    EXPECT_TRUE(send(2, move(7, 0)).empty());
    // The same peer gets the full login sequence again.
    EXPECT_THAT(names(to(login(2, "bob"), 2)),
                ElementsAre("connected", "parse_map", "move_client"));

    // A vanished peer is handled like Close: both remaining players hear that cat went offline,
    // and cat leaves the roster.
    out = server->disconnected(3);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(to(out, 1).at(0).offline().who(), "cat");
    EXPECT_EQ(to(out, 2).at(0).offline().who(), "cat");
    EXPECT_EQ(server->roster().find("cat"), nullptr);
    // Reporting the same peer gone twice yields no packets the second time.
    EXPECT_TRUE(server->disconnected(3).empty());
}

// Peer 1 connects but never logs in, yet Ping still gets a Pong.
TEST_F(ServerTest, PingIsAnsweredEvenBeforeLogin) {
    server->connected(1);
    const Outbox out = send(1, packet([](net::Packet& p) { p.mutable_ping(); }));
    EXPECT_THAT(names(to(out, 1)), ElementsAre("pong"));
}

}  // namespace
}  // namespace corvalith::server::testing
