/*
 * Tests how the deployment settings are loaded. load_deployment reads a JSON file, the one named
 * by CORVALITH_CONFIG or else corvalith.json in the working folder, and lets an environment
 * variable override each value. Host and port have defaults, the three keys are required, and a
 * missing default file is no error when the environment gives every key. Every error names its
 * source, the file path or the variable, along with the field, and never includes key text. The
 * fixture clears every override, points CORVALITH_CONFIG at a file in a temporary folder, and
 * makes three fresh keys.
 */
#include "config/deployment.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/fernet_key.hpp"
#include "support/odd_files.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::config {
namespace {

namespace fs = std::filesystem;
using corvalith::testing::fresh_fernet_key;

class DeploymentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Overrides are cleared first, so that variables already set in the environment cannot
        // change what the file alone yields.
        for (const char* name :
             {"CORVALITH_SERVER_HOST", "CORVALITH_SERVER_PORT", "CORVALITH_NETWORK_KEY",
              "CORVALITH_SETTINGS_KEY", "CORVALITH_SOUND_BANK_KEY"}) {
            env.unset(name);
        }
        // The file is not written yet, so a test that writes nothing sees a named file that does
        // not exist.
        env.set("CORVALITH_CONFIG", file.string());
    }

    void write(const nlohmann::json& object) { write_text(object.dump()); }
    // Each write makes a fresh ofstream, which truncates, so the file holds only the latest text.
    void write_text(const std::string& text) { std::ofstream(file) << text; }

    // Every field present and valid; tests erase or spoil one field at a time.
    nlohmann::json complete() const {
        return {{"server_host", "game.example.org"},
                {"server_port", 4000},
                {"network_key", network_key},
                {"settings_key", settings_key},
                {"sound_bank_key", sound_bank_key}};
    }

    // An error must name the value and never carry any key text.
    void expect_error(const std::string& needle) const {
        // Besides finding needle, the check makes sure no key's first 12 characters appear
        // anywhere in the message, which also catches a key that is only partly quoted.
        const Result<Deployment> loaded = load_deployment();
        ASSERT_FALSE(loaded) << needle;
        const std::string& message = loaded.error().message();
        EXPECT_NE(message.find(needle), std::string::npos) << message;
        for (const std::string& key : {network_key, settings_key, sound_bank_key}) {
            EXPECT_EQ(message.find(key.substr(0, 12)), std::string::npos) << message;
        }
    }

    corvalith::testing::TempDir dir;
    corvalith::testing::ScopedEnv env;
    // Members are initialised in declaration order, so dir exists before file reads its path; file
    // must stay declared after dir.
    fs::path file = dir.path() / "corvalith.json";
    std::string network_key = fresh_fernet_key();
    std::string settings_key = fresh_fernet_key();
    std::string sound_bank_key = fresh_fernet_key();
};

TEST_F(DeploymentTest, ReadsEveryValueFromTheFile) {
    write(complete());
    const Deployment deployment = load_deployment().value();
    EXPECT_EQ(deployment.server_host, "game.example.org");
    EXPECT_EQ(deployment.server_port, 4000);
    EXPECT_EQ(deployment.network_key, network_key);
    EXPECT_EQ(deployment.settings_key, settings_key);
    EXPECT_EQ(deployment.sound_bank_key, sound_bank_key);
}

// Without host and port in the file, the loader falls back to its defaults.
TEST_F(DeploymentTest, HostAndPortHaveDefaults) {
    nlohmann::json object = complete();
    object.erase("server_host");
    object.erase("server_port");
    write(object);
    const Deployment deployment = load_deployment().value();
    EXPECT_EQ(deployment.server_host, "127.0.0.1");
    EXPECT_EQ(deployment.server_port, 18832);
}

// Each of the five variables beats the value in the file.
TEST_F(DeploymentTest, EnvironmentOverridesWin) {
    write(complete());
    const std::string other_network = fresh_fernet_key();
    const std::string other_settings = fresh_fernet_key();
    const std::string other_sound = fresh_fernet_key();
    env.set("CORVALITH_SERVER_HOST", "localhost");
    env.set("CORVALITH_SERVER_PORT", "65535");
    env.set("CORVALITH_NETWORK_KEY", other_network);
    env.set("CORVALITH_SETTINGS_KEY", other_settings);
    env.set("CORVALITH_SOUND_BANK_KEY", other_sound);
    const Deployment deployment = load_deployment().value();
    EXPECT_EQ(deployment.server_host, "localhost");
    EXPECT_EQ(deployment.server_port, 65535);
    EXPECT_EQ(deployment.network_key, other_network);
    EXPECT_EQ(deployment.settings_key, other_settings);
    EXPECT_EQ(deployment.sound_bank_key, other_sound);
}

// With CORVALITH_CONFIG unset and no corvalith.json in the working folder, the three key variables
// alone are enough. Dropping one gives an error that names both places it could have come from.
TEST_F(DeploymentTest, EnvironmentAloneIsEnoughWithoutTheFile) {
    env.unset("CORVALITH_CONFIG");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());  // no corvalith.json here
    env.set("CORVALITH_NETWORK_KEY", network_key);
    env.set("CORVALITH_SETTINGS_KEY", settings_key);
    env.set("CORVALITH_SOUND_BANK_KEY", sound_bank_key);
    const Result<Deployment> loaded = load_deployment();
    env.unset("CORVALITH_SOUND_BANK_KEY");
    const Result<Deployment> short_one = load_deployment();
    // The working folder is restored before any ASSERT, since a failing ASSERT returns from the
    // test and would leave the process in the temporary folder.
    fs::current_path(previous);

    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->settings_key, settings_key);
    EXPECT_EQ(loaded->server_host, "127.0.0.1");
    ASSERT_FALSE(short_one);
    EXPECT_EQ(short_one.error().message(),
              "corvalith.json does not exist and CORVALITH_SOUND_BANK_KEY is not set: no "
              "sound_bank_key");
}

TEST_F(DeploymentTest, ReadsCorvalithJsonInTheWorkingFolder) {
    env.unset("CORVALITH_CONFIG");
    write(complete());
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    const Result<Deployment> loaded = load_deployment();
    fs::current_path(previous);
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(loaded->server_port, 4000);
}

// The named file was never written, and the error says the variable named it.
TEST_F(DeploymentTest, NamedFileMustExist) {
    expect_error(file.string() + " (named by CORVALITH_CONFIG) does not exist");
}

// Each key is erased in turn, and the error names the key that is missing.
TEST_F(DeploymentTest, MissingKeysAreNamed) {
    for (const char* name : {"network_key", "settings_key", "sound_bank_key"}) {
        nlohmann::json object = complete();
        object.erase(name);
        write(object);
        expect_error(file.string() + ": " + name + " is missing");
    }
}

TEST_F(DeploymentTest, MalformedKeysAreNamedNotShown) {
    const std::string good = fresh_fernet_key();
    // good is 44 characters ending in "="; each entry breaks one rule of the canonical form, and
    // the number and the array break the type. All of them must give the same message.
    const std::vector<nlohmann::json> bad_values = {
        "",
        good.substr(0, 43),                    // no "="
        good.substr(0, 43) + "A",              // 44 characters, no "="
        good.substr(0, 42) + "==",             // 31 bytes
        std::string(good).replace(7, 1, "+"),  // standard, not URL-safe, alphabet
        good + "=",                            // 45 characters
        good.substr(0, 42) + "B=",             // stray bits in the last character
        42,
        nlohmann::json::array({good}),
    };
    for (const char* name : {"network_key", "settings_key", "sound_bank_key"}) {
        for (const nlohmann::json& bad : bad_values) {
            nlohmann::json object = complete();
            object[name] = bad;
            write(object);
            expect_error(file.string() + ": " + name +
                         " is not a valid Fernet key (44 characters of URL-safe base64)");
            // The message is loaded again to search it for the rejected value itself.
            const Result<Deployment> loaded = load_deployment();
            // Only string values longer than 8 characters are checked for their first 8 characters
            // appearing in the message.
            if (bad.is_string() && bad.get<std::string>().size() > 8) {
                EXPECT_EQ(loaded.error().message().find(bad.get<std::string>().substr(0, 8)),
                          std::string::npos);
            }
        }
    }
}

TEST_F(DeploymentTest, MalformedEnvironmentKeyNamesTheVariable) {
    write(complete());
    // A bad variable value is reported under the variable's name rather than the file's.
    env.set("CORVALITH_SETTINGS_KEY", "c2VjcmV0LXNlY3JldC1zZWNyZXQtc2VjcmV0LXNlYw");
    expect_error("CORVALITH_SETTINGS_KEY: settings_key is not a valid Fernet key");
    EXPECT_EQ(load_deployment().error().message().find("c2VjcmV0"), std::string::npos);
}

// Zero, out-of-range, negative, fractional, string and boolean ports in the file are all refused
// the same way. In the variable, 70000 is refused, and 1, the lowest valid port, is accepted.
TEST_F(DeploymentTest, MalformedPortsAreNamed) {
    for (const nlohmann::json& bad :
         {nlohmann::json(0), nlohmann::json(65536), nlohmann::json(-1), nlohmann::json(1.5),
          nlohmann::json("abc"), nlohmann::json(""), nlohmann::json(" 80"), nlohmann::json(true)}) {
        nlohmann::json object = complete();
        object["server_port"] = bad;
        write(object);
        expect_error(file.string() + ": server_port is not a port number (1 to 65535)");
    }
    write(complete());
    env.set("CORVALITH_SERVER_PORT", "70000");
    expect_error("CORVALITH_SERVER_PORT: server_port is not a port number (1 to 65535)");
    env.set("CORVALITH_SERVER_PORT", "1");
    EXPECT_EQ(load_deployment().value().server_port, 1);
}

// An empty host and a host that is not a string get different messages.
TEST_F(DeploymentTest, MalformedHostIsNamed) {
    nlohmann::json object = complete();
    object["server_host"] = "";
    write(object);
    expect_error(file.string() + ": server_host is empty");
    object["server_host"] = 5;
    write(object);
    expect_error(file.string() + ": server_host is not a text");
}

// Both files contain a real key; the errors must report the structure without quoting what was
// read.
TEST_F(DeploymentTest, BrokenFileIsRefusedWithoutQuotingIt) {
    write_text("{\"network_key\": \"" + network_key + "\", oops");
    expect_error(file.string() + ": not valid JSON");
    write_text("[\"" + network_key + "\"]");
    expect_error(file.string() + ": not a JSON object");
}

// A folder ended the program through the panic path; a pipe hung start-up; a loop of links was
// reported as a missing file.
TEST_F(DeploymentTest, WhatIsNotAFileIsNamedWithItsReason) {
    // Each odd file replaces the named file in turn and must give its own reason after the path.
    for (const corvalith::testing::OddFile& odd : corvalith::testing::odd_files()) {
        fs::remove_all(file);
        odd.make(file);
        expect_error(file.string() + ": " + odd.reason);
    }
    // The default file too, where a missing one is no error.
    env.unset("CORVALITH_CONFIG");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    fs::remove_all(file);
    corvalith::testing::make_folder(file);
    const Result<Deployment> loaded = load_deployment();
    fs::current_path(previous);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "corvalith.json: a folder, not a file");
}

TEST_F(DeploymentTest, ParsesTheTextOfAFile) {
    // parse_deployment works on text directly; the second argument is the name its messages use.
    const Result<Deployment> parsed = parse_deployment(complete().dump(), "given.json");
    ASSERT_TRUE(parsed) << parsed.error().message();
    EXPECT_EQ(parsed->server_host, "game.example.org");
    EXPECT_EQ(parsed->sound_bank_key, sound_bank_key);
    EXPECT_EQ(parse_deployment("{", "given.json").error().message(), "given.json: not valid JSON");
}

// load_sound_bank_key reads from the same file and variable. For a non-string key, the full load
// says "not a valid Fernet key" while this call says "not a text".
TEST_F(DeploymentTest, TheSoundBankKeyAloneComesFromTheSamePlaces) {
    write(complete());
    EXPECT_EQ(load_sound_bank_key().value(), sound_bank_key);
    nlohmann::json object = complete();
    object["sound_bank_key"] = 42;
    write(object);
    expect_error(file.string() + ": sound_bank_key is not a valid Fernet key");
    EXPECT_NE(load_sound_bank_key().error().message().find("not a text"), std::string::npos);
    // The environment's key needs no file, not even a readable one.
    fs::remove(file);
    corvalith::testing::make_folder(file);
    env.set("CORVALITH_SOUND_BANK_KEY", sound_bank_key);
    EXPECT_EQ(load_sound_bank_key().value(), sound_bank_key);
    env.set("CORVALITH_SOUND_BANK_KEY", sound_bank_key.substr(0, 43));
    EXPECT_EQ(load_sound_bank_key().error().message(),
              "CORVALITH_SOUND_BANK_KEY: sound_bank_key is not a valid Fernet key (44 characters "
              "of URL-safe base64)");
}

// The server load needs only the port and the network key, lets the variable override the port,
// and names both places in the error when the key is missing.
TEST_F(DeploymentTest, ServerNeedsOnlyThePortAndTheNetworkKey) {
    write({{"server_port", 4000}, {"network_key", network_key}});
    const ServerDeployment deployment = load_server_deployment().value();
    EXPECT_EQ(deployment.server_port, 4000);
    EXPECT_EQ(deployment.network_key, network_key);

    env.set("CORVALITH_SERVER_PORT", "4100");
    EXPECT_EQ(load_server_deployment().value().server_port, 4100);

    write({{"server_port", 4000}});
    const Result<ServerDeployment> keyless = load_server_deployment();
    ASSERT_FALSE(keyless);
    EXPECT_EQ(keyless.error().message(), file.string() +
                                             ": network_key is missing (set it there or in "
                                             "CORVALITH_NETWORK_KEY)");
}

// Only the 44-character URL-safe form passes. The rejected literal is the accepted one with "_"
// and "-" swapped for "/" and "+", the standard alphabet.
TEST(FernetKeyText, AcceptsOnlyTheCanonicalForm) {
    const std::string good = fresh_fernet_key();
    EXPECT_TRUE(is_fernet_key_text(good));
    EXPECT_TRUE(is_fernet_key_text("cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4="));
    EXPECT_FALSE(is_fernet_key_text(good.substr(0, 43)));
    EXPECT_FALSE(is_fernet_key_text("cw/0x689RpI+jtRR7oE8h/eQsKImvJapLeSbXpwF4e4="));
}

}  // namespace
}  // namespace corvalith::config
