// The account flows on the fake connection: prompts, checks, saved credentials and the requests.
#include "game/account_flow.hpp"

#include "game_fixture.hpp"
#include "screens/dialog.hpp"
#include "screens/text_entry.hpp"

namespace corvalith {
namespace {

using testing::GameFixture;
using Texts = std::vector<std::string>;

// Fixture for the account prompts: a game screen in some AccountMode sits over the silent menu
// screen, and the helpers drive its text entries one tick at a time.
class AccountFlow : public GameFixture {
  protected:
    // Types `text` into the entry on top and presses Enter (an empty text presses Escape).
    void answer(const std::string& text) {
        // An empty answer can't be typed, so it stands for leaving the entry with Escape; the
        // refusal cases use this.
        if (text.empty()) return tick({key::Escape});
        // Typing happens in a tick of its own with nothing pressed, so the Enter of the next tick
        // confirms text the entry has already taken.
        t.press({});
        t.type(text);
        ASSERT_TRUE(states.tick(t.ctx()));
        tick({key::Enter});
    }
    // The screen is pushed while the transport is still down, and the transport comes up only
    // afterwards, so the single tick that follows is the first in which the screen sees it up and
    // runs its account step.
    void start(AccountMode mode) {
        enter(mode);
        t.connection().come_up();
        tick();
    }
    bool top_is_entry() { return dynamic_cast<TextEntry*>(&states.top()) != nullptr; }
    bool top_is_dialog() { return dynamic_cast<Dialog*>(&states.top()) != nullptr; }
};

TEST_F(AccountFlow, SavedCredentialsLogInWithVersionMachineAndDevOnlyInDevelopment) {
    // Runs once as a normal run and once as a development run, since only the dev field of the
    // Login differs between them.
    for (bool development : {false, true}) {
        SCOPED_TRACE(development);
        t->settings.set("user", "alice");
        t->settings.set("password", "correct horse");
        t->machine.development_run = development;
        start(AccountMode::Login);
        EXPECT_EQ(states.size(), 2u) << "the game screen stays on top and waits";
        EXPECT_EQ(t.connection().phase(), net::NetPhase::Authenticating);
        auto sent = take_sent();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].has_login());
        const auto& login = sent[0].login();
        EXPECT_EQ(login.user(), "alice");
        EXPECT_EQ(login.password(), "correct horse");
        EXPECT_EQ(login.version(), "0.3.0");
        EXPECT_EQ(login.id(), testing::kTestMachineId);
        EXPECT_EQ(login.has_dev(), development) << "dev is absent, never false";
        EXPECT_EQ(login.dev(), development);
        EXPECT_EQ(t.take_speech(), (std::vector<testing::SpokenLine>{{"Connecting...", true},
                                                                     {"Logging in...", true}}));
        // Nothing starts again while the request is on its way.
        tick();
        tick();
        EXPECT_TRUE(take_sent().empty());
        // Pops the game screen so the next round starts from the silent menu alone, with the
        // connection closed by leaving.
        ASSERT_TRUE(states.pop(1, t.ctx()));
    }
}

TEST_F(AccountFlow, LoginWithoutASavedPasswordAsksLikeLoginAs) {
    t->settings.set("user", "alice");
    start(AccountMode::Login);
    // A saved user without a saved password does not log in; the flow falls back to the LoginAs
    // prompts, starting with the user name.
    ASSERT_TRUE(top_is_entry());
    EXPECT_EQ(t.take_texts(), (Texts{"Connecting...", "Enter you're username"}));
    EXPECT_TRUE(take_sent().empty());
}

TEST_F(AccountFlow, LoginAsSendsTheTypedCredentialsWithoutVersionOrMachine) {
    start(AccountMode::LoginAs);
    ASSERT_TRUE(top_is_entry());
    answer("bob");
    // Each accepted answer is saved in the settings at once, before the next prompt appears.
    EXPECT_EQ(t->settings.get("user"), "bob");
    ASSERT_TRUE(top_is_entry());
    answer("s3cret-pass");
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(t->settings.get("password"), "s3cret-pass");
    EXPECT_EQ(t.connection().phase(), net::NetPhase::Authenticating);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    const auto& login = sent[0].login();
    EXPECT_EQ(login.user(), "bob");
    EXPECT_EQ(login.password(), "s3cret-pass");
    // LoginAs leaves version and machine empty and dev unset, unlike the Login with saved
    // credentials.
    EXPECT_EQ(login.version(), "");
    EXPECT_EQ(login.id(), "");
    EXPECT_FALSE(login.has_dev());
    auto spoken = t.take_speech();
    // The password prompt is masked: its characters are never spoken.
    for (const auto& line : spoken) {
        // Neither the whole password nor its first character may appear in any spoken line.
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos);
        EXPECT_NE(line.text, "s");
    }
    // The last spoken line is the progress message, so the request went out after all the prompts.
    EXPECT_EQ(spoken.back(), (testing::SpokenLine{"Logging in...", true}));
    EXPECT_NE(
        std::find(spoken.begin(), spoken.end(), testing::SpokenLine{"Enter you're password", true}),
        spoken.end());
}

TEST_F(AccountFlow, RefusedLoginEntriesReturnSilentlyToTheMainMenu) {
    // Each case ends its flow early; user_saved says whether the user name got past its check
    // before the refusal.
    struct Case {
        const char* name;
        std::string user;
        std::string password;  // unused when the user is refused
        bool user_saved;
    };
    const Case cases[] = {
        {"Escape at the user name", "", "", false},
        {"a user name with a space", "al ice", "", false},
        {"Escape at the password", "carol", "", true},
        {"a 7-byte password", "carol", "1234567", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each round so the contains check below sees only what this case saved.
        t->settings.remove("user");
        start(AccountMode::LoginAs);
        answer(c.user);
        // Only an accepted user name leads to the password prompt; that prompt's speech is
        // discarded so the text check below covers just the refusal.
        if (c.user_saved) {
            ASSERT_TRUE(top_is_entry());
            t.take_speech();
            answer(c.password);
        }
        EXPECT_EQ(states.size(), 1u) << "back on the main menu";
        if (c.user_saved) {
            EXPECT_TRUE(t.take_texts().empty()) << "not a word";
        }
        t.take_speech();
        EXPECT_EQ(t->settings.contains("user"), c.user_saved);
        // A refused password is never stored, even when the user name was.
        EXPECT_FALSE(t->settings.contains("password"));
        EXPECT_FALSE(t.connection().is_open());
        EXPECT_TRUE(take_sent().empty());
    }
}

TEST_F(AccountFlow, CreateAccountRefusalsShowTheirDialogAboveTheMainMenu) {
    // The answers go in prompt order (user, then password, then email), and dialog is the text
    // shown by the first check that fails.
    struct Case {
        std::vector<std::string> answers;
        std::string dialog;
    };
    const Case cases[] = {
        {{""}, "Error: Username can't be empty or contain whitepsaces!"},
        {{"new user"}, "Error: Username can't be empty or contain whitepsaces!"},
        {{"newuser", ""}, "Error: Password can't be empty or contain whitespaces!"},
        {{"newuser", "pass word"}, "Error: Password can't be empty or contain whitespaces!"},
        {{"newuser", "short"}, "Error: Password too short!"},
        {{"newuser", "password1", "user@example"}, "Error: Invalid email address"},
        {{"newuser", "password1", ""}, "Error: Invalid email address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        start(AccountMode::CreateAccount);
        for (const auto& text : c.answers) {
            ASSERT_TRUE(top_is_entry());
            answer(text);
        }
        ASSERT_TRUE(top_is_dialog());
        EXPECT_EQ(states.size(), 2u) << "the dialog replaced the entry and the game screen";
        EXPECT_EQ(t.take_texts().back(), c.dialog);
        EXPECT_FALSE(t.connection().is_open());
        EXPECT_TRUE(take_sent().empty());
        // Enter dismisses the dialog, leaving only the silent menu screen.
        tick({key::Enter});
        EXPECT_EQ(states.size(), 1u);
    }
}

TEST_F(AccountFlow, CreateAccountSendsCreateAndTheConfirmationLeadsBackToTheMainMenu) {
    start(AccountMode::CreateAccount);
    answer("newuser");
    EXPECT_EQ(t->settings.get("user"), "newuser");
    answer("password1");
    EXPECT_EQ(t->settings.get("password"), "password1");
    answer("new@example.org");
    // After the email the flow reports progress instead of prompting again, and the Create request
    // carries the machine id.
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(t.take_texts().back(), "Creating...");
    EXPECT_EQ(t.connection().phase(), net::NetPhase::Authenticating);
    auto sent = take_sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].has_create());
    EXPECT_EQ(sent[0].create().user(), "newuser");
    EXPECT_EQ(sent[0].create().password(), "password1");
    EXPECT_EQ(sent[0].create().email(), "new@example.org");
    EXPECT_EQ(sent[0].create().id(), testing::kTestMachineId);

    // An AccountCreated message with no fields set is enough to finish the flow.
    net::Packet created;
    created.mutable_account_created();
    deliver(created);
    ASSERT_TRUE(top_is_dialog());
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(t.take_texts().back(), "Account successfully created, Press enter to continue...");
    // The connection is already closed while the confirmation dialog still waits for Enter.
    EXPECT_FALSE(t.connection().is_open());
    tick({key::Enter});
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(AccountFlow, AnUnreadableMachineIdentifierFailsTheStep) {
    // The failing id reader is installed before entering, so the Login step reads it on the first
    // tick.
    t->machine.read_id = [] { return Result<std::string>(fail("no machine id here")); };
    t->settings.set("user", "alice");
    t->settings.set("password", "correct horse");
    enter(AccountMode::Login);
    t.connection().come_up();
    // Ticks by hand instead of through tick(), which would assert success; here the tick itself
    // must fail and carry the reader's error.
    t.press({});
    auto result = states.tick(t.ctx());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "no machine id here");
    EXPECT_TRUE(take_sent().empty());
}

// Calls the step functions directly, with no game screen pushed and the transport down.
TEST_F(AccountFlow, WithoutAConnectionNoRequestIsMade) {
    t->settings.set("user", "alice");
    t->settings.set("password", "correct horse");
    auto saved = account::login_saved(t.ctx());
    ASSERT_TRUE(saved);
    // login_saved still succeeds without a connection, with a transition that does nothing.
    EXPECT_TRUE(saved->is_none());
    auto password = account::on_login_password(t.ctx(), "long enough");
    ASSERT_TRUE(password);
    // The password and email steps each pop one screen and show no text.
    EXPECT_TRUE(std::holds_alternative<Transition::Pop>(password->value));
    EXPECT_EQ(std::get<Transition::Pop>(password->value).count, 1u);
    auto email = account::on_new_email(t.ctx(), "a@b.c");
    ASSERT_TRUE(email);
    EXPECT_EQ(std::get<Transition::Pop>(email->value).count, 1u);
    EXPECT_TRUE(t.take_texts().empty());
    EXPECT_EQ(t.connection().phase(), net::NetPhase::Down);
}

}  // namespace
}  // namespace corvalith
