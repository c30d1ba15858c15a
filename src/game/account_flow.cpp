/*
 * Steps of the login and account-creation dialogues, each returning a Transition for the screen
 * stack. first_step picks the start. Each entry's callback validates the text, saves it to the
 * settings under "user" or "password", and either replaces the current entry with the next one or
 * pops. The final step sets the connection's phase to Authenticating and sends one packet. Any
 * failed TRY returns its error instead of a transition.
 */
#include "game/account_flow.hpp"

#include <memory>

#include "game/account_rules.hpp"
#include "game/prompts.hpp"
#include "screens/dialog.hpp"
#include "shell/context.hpp"

namespace corvalith::account {
namespace {

constexpr const char* kUserKey = "user";
constexpr const char* kPasswordKey = "password";

// The game screen goes too (closing the connection); the dialog's dismissal leaves the player on
// the main menu.
Transition refuse_with(std::string_view error) {
    // Replacing the top two screens removes the entry and the game screen beneath it, so
    // dismissing the dialog lands on the main menu.
    return Transition::replace(2, std::make_unique<Dialog>(std::string(error)));
}

// A missing key reads as an empty string.
std::string saved(const Context& ctx, const char* key) {
    return ctx.settings.get(key).value_or("");
}

std::optional<bool> dev_flag(const Context& ctx) {
    // Absent on the wire unless this is a development run; never sent as false.
    if (ctx.machine.development_run) return true;
    return std::nullopt;
}

// The user name comes from the settings, so it must be saved before this is called.
Result<> send_login(Context& ctx, const std::string& password, std::string version,
                    std::string machine_id) {
    net::Packet packet;
    auto& login = *packet.mutable_login();
    login.set_user(saved(ctx, kUserKey));
    login.set_password(password);
    login.set_version(std::move(version));
    login.set_id(std::move(machine_id));
    if (auto dev = dev_flag(ctx)) login.set_dev(*dev);
    return ctx.connection->send(packet);
}

}  // namespace

Result<Transition> first_step(AccountMode mode, Context& ctx) {
    switch (mode) {
        case AccountMode::CreateAccount:
            return ask_new_user(ctx);
        case AccountMode::Login:
            return login_saved(ctx);
        case AccountMode::LoginAs:
            return ask_user(ctx);
    }
    // Reached only for an AccountMode value outside the three enumerators, such as one cast from a
    // stray integer.
    return Transition::none();  // no flow for any other value
}

Result<Transition> login_saved(Context& ctx) {
    // If either credential is missing, the player is asked for both rather than sending a partial
    // login.
    if (!ctx.settings.contains(kUserKey) || !ctx.settings.contains(kPasswordKey))
        return ask_user(ctx);
    // With the transport closed, nothing is sent and the stack stays as it is.
    if (!ctx.connection->is_open()) return Transition::none();
    // The phase changes before the machine identifier is read, so a failed read leaves it at
    // Authenticating with nothing sent.
    ctx.connection->set_phase(net::NetPhase::Authenticating);
    TRY_ASSIGN(std::string machine_id, ctx.machine.read_id());
    TRY(send_login(ctx, saved(ctx, kPasswordKey), std::string(kClientVersion),
                   std::move(machine_id)));
    TRY(ctx.speech.speak("Logging in...", Interrupt::Yes));
    return Transition::none();
}

Result<Transition> ask_user(Context&) {
    return Transition::push(game::text_prompt("Enter you're username", on_login_user));
}

Result<Transition> on_login_user(Context& ctx, const std::string& text) {
    // An empty text (Escape) also fails here; pop(2) drops the entry and the game screen,
    // returning silently to the main menu.
    if (!valid_login_user(text)) return Transition::pop(2);
    ctx.settings.set(kUserKey, text);
    // Replacing one screen swaps the user-name entry for the password entry, keeping the stack at
    // one entry above the game screen.
    return Transition::replace(
        1, game::text_prompt("Enter you're password", on_login_password, Masked::Yes));
}

Result<Transition> on_login_password(Context& ctx, const std::string& text) {
    if (!valid_login_password(text)) return Transition::pop(2);
    ctx.settings.set(kPasswordKey, text);
    // The password is already saved, so a later saved login can reuse it even though this one sent
    // nothing.
    if (!ctx.connection->is_open()) return Transition::pop(1);
    ctx.connection->set_phase(net::NetPhase::Authenticating);
    TRY(ctx.speech.speak("Logging in...", Interrupt::Yes));
    // Unlike login_saved, this login carries an empty version and an empty machine identifier.
    TRY(send_login(ctx, text, "", ""));
    return Transition::pop(1);
}

Result<Transition> ask_new_user(Context&) {
    return Transition::push(game::text_prompt("Enter your username", on_new_user));
}

Result<Transition> on_new_user(Context& ctx, const std::string& text) {
    // Escape gives an empty text, which new_user_error also refuses, so cancelling shows the error
    // dialog.
    if (auto error = new_user_error(text)) return refuse_with(*error);
    ctx.settings.set(kUserKey, text);
    return Transition::replace(1, game::text_prompt("Enter your password, At least 8 characters",
                                                    on_new_password, Masked::Yes));
}

Result<Transition> on_new_password(Context& ctx, const std::string& text) {
    if (auto error = new_password_error(text)) return refuse_with(*error);
    ctx.settings.set(kPasswordKey, text);
    return Transition::replace(1, game::text_prompt("Enter your email address", on_new_email));
}

Result<Transition> on_new_email(Context& ctx, const std::string& text) {
    if (auto error = new_email_error(text)) return refuse_with(*error);
    // The password and user are already saved by now, so a closed connection still leaves both in
    // the settings.
    if (!ctx.connection->is_open()) return Transition::pop(1);
    TRY(ctx.speech.speak("Creating...", Interrupt::Yes));
    ctx.connection->set_phase(net::NetPhase::Authenticating);
    net::Packet packet;
    auto& create = *packet.mutable_create();
    create.set_user(saved(ctx, kUserKey));
    create.set_password(saved(ctx, kPasswordKey));
    create.set_email(text);
    // Read after the packet's other fields are set; if the read fails, the step fails and no
    // Create goes out.
    TRY_ASSIGN(std::string machine_id, ctx.machine.read_id());
    create.set_id(std::move(machine_id));
    TRY(ctx.connection->send(packet));
    // Pops only the e-mail entry, leaving the game screen to handle the server's reply.
    return Transition::pop(1);
}

}  // namespace corvalith::account
