// The speech-dispatcher back-end against a stand-in for the service: the SSIP commands each call
// turns into, in order.
#include <gmock/gmock.h>

#include <functional>

#include "platform/speech_backends.hpp"
#include "support/process.hpp"
#include "support/scoped_env.hpp"
#include "support/ssip_stand_in.hpp"

namespace corvalith::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::StartsWith;

// A stand-in service and a back-end connected to it.
struct Connected {
    Connected() {
        // SPEECHD_ADDRESS must point at the test service before make_speechd_speech connects.
        env.set("SPEECHD_ADDRESS", service.address());
        auto made = make_speechd_speech(3s);
        if (made) speech = std::move(*made);
        // A failed connection leaves speech null, which each test checks before using it.
        EXPECT_TRUE(speech) << made.error().message();
    }
    // The commands after the connection's greeting.
    std::vector<std::string> commands_after_greeting() const {
        auto all = service.commands();
        // The first command is the CLIENT_NAME greeting sent on connect.
        if (!all.empty()) all.erase(all.begin());
        return all;
    }

    // Members are destroyed in reverse order, so the back-end closes its connection before the
    // environment and the service go away.
    testing::SsipStandIn service;
    testing::ScopedEnv env;
    std::unique_ptr<SpeechBackend> speech;
};

TEST(SpeechdSpeech, NamesItselfOnConnectAndClosesTheConnectionWhenDestroyed) {
    Connected c;
    ASSERT_TRUE(c.speech);
    ASSERT_EQ(c.service.connected(), 1);
    auto commands = c.service.commands();
    ASSERT_EQ(commands.size(), 1u);
    // Only the end of the client name is checked; what comes between the quote and :corvalith:main
    // is left open.
    EXPECT_THAT(commands[0], StartsWith("SET SELF CLIENT_NAME \""));
    EXPECT_THAT(commands[0], EndsWith(":corvalith:main\""));
    EXPECT_EQ(c.speech->name(), "speechd");

    c.speech.reset();
    // The service may see the disconnect a little later, so this waits up to five seconds.
    EXPECT_TRUE(testing::wait_until([&] { return c.service.disconnected() == 1; }, 5s));
}

struct CallCase {
    const char* name;
    // One or more calls on the back-end. expected lists the commands they send after the greeting.
    std::function<Result<>(SpeechBackend&)> calls;
    std::vector<std::string> expected;
};

// Interrupt is cancel, then speak; queue is speak at message priority. Text that came from outside
// (chat) stays one message, however it is laid out.
const CallCase kCallCases[] = {
    {"InterruptCancelsFirst",
     [](SpeechBackend& s) { return s.speak("Main Menu. 4 items", Interrupt::Yes); },
     {"CANCEL SELF", "SET SELF PRIORITY MESSAGE", "SPEAK Main Menu. 4 items"}},
    {"QueuedSpeechCancelsNothing",
     [](SpeechBackend& s) { return s.speak("Hello there", Interrupt::No); },
     {"SET SELF PRIORITY MESSAGE", "SPEAK Hello there"}},
    {"EachInterruptCancelsTheOneBefore",
     [](SpeechBackend& s) -> Result<> {
         TRY(s.speak("Login. 1 of 4", Interrupt::Yes));
         return s.speak("Login as. 2 of 4", Interrupt::Yes);
     },
     {"CANCEL SELF", "SET SELF PRIORITY MESSAGE", "SPEAK Login. 1 of 4", "CANCEL SELF",
      "SET SELF PRIORITY MESSAGE", "SPEAK Login as. 2 of 4"}},
    {"AnEmptyInterruptOnlyCancels",
     [](SpeechBackend& s) { return s.speak("", Interrupt::Yes); },
     {"CANCEL SELF"}},
    {"StopCancels", [](SpeechBackend& s) { return s.stop(); }, {"CANCEL SELF"}},
    {"TextCannotEndItsDataBlockEarly",
     [](SpeechBackend& s) { return s.speak(".a\r\n.\r\nQUIT\r\n..b", Interrupt::No); },
     {"SET SELF PRIORITY MESSAGE", "SPEAK .a\r\n.\r\nQUIT\r\n..b"}},
    {"UnicodeTextArrivesUnchanged",
     [](SpeechBackend& s) { return s.speak("Zoë says “héllo” ✓", Interrupt::No); },
     {"SET SELF PRIORITY MESSAGE", "SPEAK Zoë says “héllo” ✓"}},
};

TEST(SpeechdSpeech, EachCallSendsItsCommandsInOrder) {
    for (const auto& call : kCallCases) {
        SCOPED_TRACE(call.name);
        // A fresh connection per case keeps each list of commands to that case's own calls.
        Connected c;
        ASSERT_TRUE(c.speech);
        auto done = call.calls(*c.speech);
        ASSERT_TRUE(done) << done.error().message();
        // The empty interrupt sends neither the priority nor a SPEAK. The dot-line text still
        // arrives as one SPEAK, so neither its "." line nor its QUIT line reached the service as a
        // command.
        EXPECT_THAT(c.commands_after_greeting(), ElementsAreArray(call.expected));
    }
}

}  // namespace
}  // namespace corvalith::platform
