// NetClient against a real ENet peer on loopback that seals with the same key.
#include "net/client.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/trace.hpp"
#include "support/enet_runtime.hpp"
#include "support/fernet_key.hpp"
#include "support/loopback_server.hpp"
#include "support/recorded_log.hpp"

namespace corvalith::net {
namespace {

using corvalith::testing::fresh_fernet_key;
using corvalith::testing::LoopbackServer;
using corvalith::testing::RecordedLog;
using corvalith::testing::shared_enet_runtime;

// Upper bound on pump rounds, so that a broken connection fails the test instead of hanging it.
constexpr int kMaxRounds = 5000;

Packet chat(const std::string& text) {
    Packet packet;
    packet.mutable_chat()->set_message(text);
    return packet;
}

Packet ping() {
    Packet packet;
    packet.mutable_ping();
    return packet;
}

// received() does not consume: it returns what the last poll took, so two calls without a poll
// give the same chat. Anything that is not a chat gives "<not a chat>", which fails comparisons
// instead of reading as no message.
std::optional<std::string> received_chat(const NetClient& client) {
    auto payload = client.received();
    if (!payload) return std::nullopt;
    auto packet = decode(*payload);
    if (!packet || !packet->has_chat()) return "<not a chat>";
    return packet->chat().message();
}

class NetClientTest : public ::testing::Test {
  protected:
    std::string key = fresh_fernet_key();
    // Declared after key because members initialise in declaration order, and the server seals
    // with that key.
    LoopbackServer server{key};

    NetClient connect_client() {
        // Connecting only starts the handshake; the phase stays Down until a poll sees the connect
        // event.
        auto client = NetClient::connect(shared_enet_runtime(), "127.0.0.1", server.port(), key);
        EXPECT_TRUE(client) << client.error().message();
        return std::move(*client);
    }

    // Alternates server services and client polls until `done` holds after a poll.
    template <typename Done>
    bool pump(NetClient& client, Done done) {
        for (int round = 0; round < kMaxRounds; ++round) {
            // Servicing the server before each poll lets it answer the handshake and hand over
            // what it sent, ready for that poll.
            server.service();
            client.poll();
            if (done()) return true;
        }
        return false;
    }

    NetClient connected_client() {
        NetClient client = connect_client();
        EXPECT_TRUE(
            pump(client, [&] { return client.phase() == NetPhase::Up && server.has_client(); }));
        return client;
    }
};

TEST_F(NetClientTest, ConnectEventBringsThePhaseUp) {
    NetClient client = connect_client();
    EXPECT_EQ(client.phase(), NetPhase::Down);
    EXPECT_FALSE(client.received());
    ASSERT_TRUE(pump(client, [&] { return client.phase() == NetPhase::Up; }));
    EXPECT_FALSE(client.received());

    client.set_phase(NetPhase::Authenticating);
    EXPECT_EQ(client.phase(), NetPhase::Authenticating);
    // The numeric values are pinned, with Authenticating after LoggedIn.
    EXPECT_EQ(static_cast<int>(NetPhase::Down), 0);
    EXPECT_EQ(static_cast<int>(NetPhase::Up), 1);
    EXPECT_EQ(static_cast<int>(NetPhase::LoggedIn), 2);
    EXPECT_EQ(static_cast<int>(NetPhase::Authenticating), 3);
}

TEST_F(NetClientTest, SendBeforeTheConnectEventIsDiscardedSilently) {
    RecordedLog log;
    std::vector<nlohmann::json> events;
    trace::set_sink([&](const nlohmann::json& event) { events.push_back(event); });
    NetClient client = connect_client();
    // Sending before the connect event reports success, but the message is dropped: nothing is
    // logged, traced or delivered.
    EXPECT_TRUE(client.send(chat("too early")));
    ASSERT_TRUE(pump(client, [&] { return client.phase() == NetPhase::Up; }));

    ASSERT_TRUE(client.send(ping()));
    ASSERT_TRUE(pump(client, [&] { return !server.received().empty(); }));
    trace::set_sink({});
    // Extra server rounds give a late chat time to arrive, so a single received message shows it
    // was dropped.
    for (int round = 0; round < 20; ++round) server.service(1);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_TRUE(server.received()[0].has_ping());
    EXPECT_TRUE(log.records().empty());
    ASSERT_EQ(events.size(), 1u);
    // Only the ping was traced, so the early chat was never encoded.
    EXPECT_EQ(events[0]["message"], "ping");
}

// A moved-from client must not keep the peer: its sends would go out on the connection that now
// belongs to the client it was moved into.
class MovedNetClientTest : public NetClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MovedNetClientTest, TheMovedFromClientNoLongerReachesThePeer) {
    const bool by_assignment = GetParam();
    std::optional<NetClient> old_client = connected_client();
    server.send(chat("held"));
    server.flush();
    // A pending message is held before the move, so the checks below show it went along with the
    // connection.
    ASSERT_TRUE(pump(*old_client, [&] { return old_client->received().has_value(); }));
    std::optional<NetClient> moved;
    if (by_assignment) {
        // In the assignment case the target already holds its own new client, which the move
        // replaces.
        moved = connect_client();
        *moved = std::move(*old_client);
    } else {
        moved.emplace(std::move(*old_client));
    }
    // The moved-from client reports Down with nothing received, as before any connect event.
    EXPECT_FALSE(old_client->received());
    EXPECT_EQ(old_client->phase(), NetPhase::Down);
    EXPECT_EQ(received_chat(*moved), "held");
    EXPECT_EQ(moved->phase(), NetPhase::Up);

    // Discarded as before a connect event: nothing is even encoded and traced.
    std::vector<nlohmann::json> events;
    trace::set_sink([&](const nlohmann::json& event) { events.push_back(event); });
    EXPECT_TRUE(old_client->send(chat("from the moved-from client")));
    trace::set_sink({});
    EXPECT_TRUE(events.empty());
    // Only the ping from the moved-into client reaches the server.
    ASSERT_TRUE(moved->send(ping()));
    ASSERT_TRUE(pump(*moved, [&] { return !server.received().empty(); }));
    for (int round = 0; round < 20; ++round) server.service(1);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_TRUE(server.received()[0].has_ping());
}

INSTANTIATE_TEST_SUITE_P(NetClient, MovedNetClientTest, ::testing::Values(false, true),
                         [](const auto& param_info) {
                             // Tests are named ByAssignment or ByConstruction after the parameter.
                             return std::string(param_info.param ? "ByAssignment"
                                                                 : "ByConstruction");
                         });

TEST_F(NetClientTest, SentMessagesArriveSealedAndAreTracedWithoutThePassword) {
    NetClient client = connected_client();
    std::vector<nlohmann::json> events;
    trace::set_sink([&](const nlohmann::json& event) { events.push_back(event); });
    Packet login;
    login.mutable_login()->set_user("ann");
    login.mutable_login()->set_password("hunter2");
    ASSERT_TRUE(client.send(login));
    trace::set_sink({});
    ASSERT_TRUE(pump(client, [&] { return !server.received().empty(); }));

    const Packet& arrived = server.received()[0];
    EXPECT_EQ(arrived.login().user(), "ann");
    EXPECT_EQ(arrived.login().password(), "hunter2");
    EXPECT_TRUE(arrived.login().has_version());  // required fields always go out

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "send");
    EXPECT_EQ(events[0]["message"], "login");
    // The trace shows the password as *** and lists the version and id fields even when they are
    // empty.
    EXPECT_EQ(events[0]["fields"],
              nlohmann::json({{"user", "ann"}, {"password", "***"}, {"version", ""}, {"id", ""}}));
    // The password appears nowhere in the serialised event.
    EXPECT_EQ(events[0].dump().find("hunter2"), std::string::npos);
}

TEST_F(NetClientTest, TwoMessagesArrivingTogetherAreReceivedOnePerPoll) {
    NetClient client = connected_client();
    server.send(chat("one"));
    server.send(chat("two"));
    server.flush();

    // Both chats come over together, yet each poll takes exactly one, and a third poll leaves
    // nothing.
    ASSERT_TRUE(pump(client, [&] { return client.received().has_value(); }));
    EXPECT_EQ(received_chat(client), "one");
    client.poll();
    EXPECT_EQ(received_chat(client), "two");
    client.poll();
    EXPECT_EQ(received_chat(client), std::nullopt);
}

TEST_F(NetClientTest, PacketSealedUnderAnotherKeyIsDroppedSilently) {
    NetClient client = connected_client();
    RecordedLog log;
    auto foreign = dm::PayloadSealer::create(fresh_fernet_key());
    ASSERT_TRUE(foreign);
    // A token sealed under another key and a string that is not a token at all are queued before
    // the genuine chat.
    server.send_token(foreign->seal(*encode(chat("forged"))));
    server.send_token("not a token at all");
    server.send(chat("genuine"));
    server.flush();

    std::vector<std::optional<std::string>> seen;
    ASSERT_TRUE(pump(client, [&] {
        // Each poll's result is recorded while the phase must stay Up, so the bad tokens neither
        // disconnect nor show up as messages.
        seen.push_back(received_chat(client));
        EXPECT_EQ(client.phase(), NetPhase::Up);
        return seen.back().has_value();
    }));
    EXPECT_EQ(seen.back(), "genuine");
    // The drops leave no log records.
    EXPECT_TRUE(log.records().empty());
}

TEST_F(NetClientTest, VanishedPeerGivesDownAndDisconnectOnStandardOutput) {
    NetClient client = connected_client();
    // Setting LoggedIn first shows that the Down below comes from the disconnect.
    client.set_phase(NetPhase::LoggedIn);
    ::testing::internal::CaptureStdout();
    server.disconnect_client();
    bool down = pump(client, [&] { return client.phase() == NetPhase::Down; });
    std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(down);
    // The disconnect prints exactly one line to standard output.
    EXPECT_EQ(out, "Disconnect\n");

    // The peer stays known, so a later send reaches ENet, which refuses it: one warning, success.
    RecordedLog log;
    EXPECT_TRUE(client.send(ping()));
    auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].logger, "corvalith::client");
    EXPECT_EQ(records[0].text, "enet failure, returned '-1'");
    EXPECT_EQ(client.phase(), NetPhase::Down);
}

TEST_F(NetClientTest, UnresolvableHostFailsAndLeavesTheEarlierClientInPlace) {
    std::optional<NetClient> slot = connected_client();
    // The handle count is taken before the failed connect to show that the failure keeps none.
    long handles = shared_enet_runtime().use_count();

    auto replacement = NetClient::connect(shared_enet_runtime(), "nonexistent.invalid", 18832, key);
    ASSERT_FALSE(replacement);
    EXPECT_EQ(replacement.error().message(), "enet failure, returned '-1'");
    // A caller replaces the slot only on success, so the earlier client keeps working.
    if (replacement) slot = std::move(*replacement);
    EXPECT_EQ(shared_enet_runtime().use_count(), handles);

    server.send(chat("still here"));
    server.flush();
    ASSERT_TRUE(pump(*slot, [&] { return slot->received().has_value(); }));
    EXPECT_EQ(received_chat(*slot), "still here");
    EXPECT_EQ(slot->phase(), NetPhase::Up);
}

TEST(NetClientConnect, BadArgumentsFailAndLeaveNothingBehind) {
    const EnetRuntime& runtime = shared_enet_runtime();
    long handles = runtime.use_count();
    std::string key = fresh_fernet_key();

    // The host name holds a nul at index 5, right after "local", so it cannot become a C string.
    auto nul = NetClient::connect(runtime, std::string("local\0host", 10), 18832, key);
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().message(),
              "host name cannot be converted to a C string: nul byte found at position 5");

    // A key string the sealer cannot use also fails the connect.
    auto bad_key = NetClient::connect(runtime, "127.0.0.1", 18832, "c2hvcnQ=");
    ASSERT_FALSE(bad_key);
    EXPECT_THAT(bad_key.error().message(), ::testing::StartsWith("The network key cannot be used"));
    // Neither failure keeps a runtime handle.
    EXPECT_EQ(runtime.use_count(), handles);
}

TEST(NetClientConnect, DroppingAClientKeepsEnetInitialised) {
    const EnetRuntime& runtime = shared_enet_runtime();
    long handles = runtime.use_count();
    {
        auto client = NetClient::connect(runtime, "127.0.0.1", 18832, fresh_fernet_key());
        ASSERT_TRUE(client);
        // A live client holds one extra handle on the shared runtime.
        EXPECT_EQ(runtime.use_count(), handles + 1);
    }
    EXPECT_EQ(runtime.use_count(), handles);
    // Dropping the client releases its handle, while ENet itself stays initialised.
    EXPECT_EQ(EnetRuntime::status(), EnetRuntime::Status::Initialised);
}

}  // namespace
}  // namespace corvalith::net
