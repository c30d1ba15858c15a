// The command line and the per-peer message budget.
#include "server/options.hpp"

#include <gtest/gtest.h>

#include "core/clock.hpp"
#include "server/rate_limit.hpp"

namespace corvalith::server {
namespace {

// The second argument is the world used when --world is absent.
TEST(CommandLine, WorldAndBots) {
    struct Case {
        std::vector<std::string> args;
        std::string world;
        int bots;
    };
    const std::vector<Case> cases = {
        {{}, "/demo", 0},
        {{"--world", "/w"}, "/w", 0},
        {{"--bots", "3", "--world", "w"}, "w", 3},
        {{"--bots", "100"}, "/demo", 100},
    };
    for (const Case& c : cases) {
        const auto line = parse_command_line(c.args, "/demo");
        ASSERT_TRUE(line) << line.error().message();
        EXPECT_EQ(line->world, c.world);
        EXPECT_EQ(line->bots, c.bots);
        EXPECT_FALSE(line->help);
    }
    // --help on its own is accepted and sets help.
    EXPECT_TRUE(parse_command_line({"--help"}, "/demo")->help);
}

TEST(CommandLine, MistakesAreNamed) {
    // Below zero, above 100 and a number with trailing text all get the same range message; an
    // unknown flag is quoted by name.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bots"}, "--bots needs a value"},
        {{"--world"}, "--world needs a value"},
        {{"--bots", "-1"}, "--bots takes a number from 0 to 100"},
        {{"--bots", "101"}, "--bots takes a number from 0 to 100"},
        {{"--bots", "2x"}, "--bots takes a number from 0 to 100"},
        {{"--port", "1"}, "unknown argument \"--port\""},
    };
    for (const auto& [args, message] : cases) {
        const auto line = parse_command_line(args, "/demo");
        ASSERT_FALSE(line) << message;
        // The whole message must match exactly, not just contain the flag.
        EXPECT_EQ(line.error().message(), message);
    }
}

TEST(TokenBucket, AllowsABurstThenTheRate) {
    ManualClock clock;
    // From the checks below: 10 tokens a second, a burst of 20, and the bucket starts full.
    TokenBucket bucket(10, 20, clock.now());
    int taken = 0;
    while (bucket.take(clock.now())) ++taken;
    EXPECT_EQ(taken, 20);
    // 250 ms at 10 a second refills 2.5 tokens, so two takes succeed and the third fails while the
    // half token stays.
    clock.advance(std::chrono::milliseconds(250));  // 2.5 tokens
    EXPECT_TRUE(bucket.take(clock.now()));
    EXPECT_TRUE(bucket.take(clock.now()));
    EXPECT_FALSE(bucket.take(clock.now()));
    // An hour's refill is capped at the burst, so exactly 20 takes succeed again.
    clock.advance(std::chrono::hours(1));  // never more than the burst
    taken = 0;
    while (bucket.take(clock.now())) ++taken;
    EXPECT_EQ(taken, 20);
}

}  // namespace
}  // namespace corvalith::server
