// The account flows: what the game screen does once the transport is up and before the server has
// accepted the player. Each collects a user name, a password and (for a new account) an e-mail
// address through text entries, checks them (account_rules.hpp), remembers the credentials in the
// settings ("user", "password") as soon as each entry passes, and sends one Login or Create.
//
// Stack while a flow runs: main menu, game screen, and at most one entry or dialog on top. The
// first step of a mode runs from the game screen's tick; later steps are the entries' callbacks.
// Popping or replacing 2 screens also removes the game screen (closing the connection), so a
// refused entry ends on the main menu (login) or on an error dialog above it (account creation).
//
// A failed speech call, send or machine-identifier read fails the step with that error.
#pragma once

#include "game/account_mode.hpp"
#include "shell/state_manager.hpp"

namespace corvalith::account {

// The first step of `mode`: Login -> login_saved, LoginAs -> ask_user, CreateAccount ->
// ask_new_user.
Result<Transition> first_step(AccountMode mode, Context& ctx);

// Logs in with the saved credentials ("Logging in..."), or asks for them like "Login as" when
// either is missing.
Result<Transition> login_saved(Context& ctx);
// "Enter you're username", then "Enter you're password" (masked), then a Login without version
// and machine identifier.
Result<Transition> ask_user(Context& ctx);
// "Enter your username", "Enter your password, At least 8 characters" (masked), "Enter your email
// address", then a Create ("Creating...").
Result<Transition> ask_new_user(Context& ctx);

// The entries' callbacks (an empty text means the player pressed Escape).
Result<Transition> on_login_user(Context& ctx, const std::string& text);
Result<Transition> on_login_password(Context& ctx, const std::string& text);
Result<Transition> on_new_user(Context& ctx, const std::string& text);
Result<Transition> on_new_password(Context& ctx, const std::string& text);
Result<Transition> on_new_email(Context& ctx, const std::string& text);

}  // namespace corvalith::account
