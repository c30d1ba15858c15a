// corvalith-bank as a program: seal, open and pack, the key from the environment or corvalith.json,
// and tokens another Fernet implementation opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/audio_samples.hpp"
#include "support/fernet_key.hpp"
#include "support/python_fernet.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and error together
};

class BankToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* binary_dir = std::getenv("CORVALITH_BINARY_DIR");
        tool_ = fs::path(binary_dir != nullptr ? binary_dir : "build") / "corvalith-bank";
        if (!fs::exists(tool_)) GTEST_SKIP() << "corvalith-bank is not built at " << tool_;
        key_ = testing::fresh_fernet_key();
        wav_ = testing::sine_wav(1, 22050, 0.1);
        testing::write_bytes(dir_.path() / "in.wav", wav_.data(), wav_.size());
    }

    // Runs the tool in the temporary folder; `env` is prepended to the command ("" for none).
    ToolRun run(const std::string& env, const std::string& args) {
        const std::string command = "cd '" + dir_.path().string() +
                                    "' && env -u CORVALITH_SOUND_BANK_KEY " + env + " '" +
                                    tool_.string() + "' " + args + " 2>&1";
        ToolRun result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    std::string key_env() const { return "CORVALITH_SOUND_BANK_KEY=" + key_; }
    fs::path at(const std::string& name) const { return dir_.path() / name; }

    testing::TempDir dir_;
    fs::path tool_;
    std::string key_;
    std::vector<std::uint8_t> wav_;
};

TEST_F(BankToolTest, SealThenOpenGivesTheFileBack) {
    ASSERT_EQ(run(key_env(), "seal in.wav sealed.mp3").status, 0);
    ASSERT_EQ(run(key_env(), "open sealed.mp3 out.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("out.wav")), wav_);
    const auto token = testing::read_bytes(at("sealed.mp3"));
    // URL-safe base64 text with "=" padding and nothing around it.
    EXPECT_EQ(token.size() % 4, 0u);
    for (const std::uint8_t c : token)
        EXPECT_TRUE(std::isalnum(c) || c == '-' || c == '_' || c == '=') << c;
}

TEST_F(BankToolTest, TokensOpenWithAnotherFernetImplementation) {
    if (!testing::python_fernet_available()) GTEST_SKIP() << "python3-cryptography is missing";
    ASSERT_EQ(run(key_env(), "seal in.wav sealed.mp3").status, 0);
    const auto token = testing::read_bytes(at("sealed.mp3"));
    EXPECT_EQ(testing::python_fernet_open(key_, std::string(token.begin(), token.end())), wav_);
    // And the other way round: a token made by Python opens with the tool.
    const std::string python_token = testing::python_fernet_seal(key_, wav_);
    testing::write_bytes(at("python.mp3"), python_token.data(), python_token.size());
    ASSERT_EQ(run(key_env(), "open python.mp3 back.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("back.wav")), wav_);
}

TEST_F(BankToolTest, KeyFromCorvalithJson) {
    std::ofstream(at("corvalith.json"))
        << "{\"sound_bank_key\": \"" << key_ << "\", \"server_port\": 18832}";
    ASSERT_EQ(run("", "seal in.wav sealed.mp3").status, 0);
    ASSERT_EQ(run(key_env(), "open sealed.mp3 out.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("out.wav")), wav_);
}

TEST_F(BankToolTest, ForeignKeyDoesNotOpenAndSaysWhyInOneLine) {
    ASSERT_EQ(run(key_env(), "seal in.wav sealed.mp3").status, 0);
    const std::string other = testing::fresh_fernet_key();
    const ToolRun opened = run("CORVALITH_SOUND_BANK_KEY=" + other, "open sealed.mp3 out.wav");
    EXPECT_NE(opened.status, 0);
    EXPECT_EQ(opened.output, "corvalith-bank: sealed.mp3 does not open with the sound-bank key\n");
    EXPECT_FALSE(fs::exists(at("out.wav")));
}

TEST_F(BankToolTest, MissingOrBadKeyIsAnErrorThatNeverShowsTheKey) {
    const ToolRun missing = run("", "seal in.wav sealed.mp3");
    EXPECT_NE(missing.status, 0);
    EXPECT_THAT(missing.output, HasSubstr("sound_bank_key"));
    const ToolRun bad = run("CORVALITH_SOUND_BANK_KEY=c2VjcmV0LXNob3J0", "seal in.wav sealed.mp3");
    EXPECT_NE(bad.status, 0);
    EXPECT_THAT(bad.output, ::testing::Not(HasSubstr("c2VjcmV0LXNob3J0")));
    const ToolRun good = run(key_env(), "seal in.wav sealed.mp3");
    EXPECT_THAT(good.output, ::testing::Not(HasSubstr(key_)));
}

TEST_F(BankToolTest, PackSealsAWholeTreeUnderTheSamePaths) {
    testing::write_bytes(at("src/player/jump.mp3"), wav_.data(), wav_.size());
    testing::write_bytes(at("src/steps/grass2/step1.mp3"), wav_.data(), wav_.size() / 2);
    ASSERT_EQ(run(key_env(), "pack src game/sounds").status, 0);
    ASSERT_EQ(run(key_env(), "open game/sounds/player/jump.mp3 a.wav").status, 0);
    ASSERT_EQ(run(key_env(), "open game/sounds/steps/grass2/step1.mp3 b.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("a.wav")), wav_);
    EXPECT_EQ(testing::read_bytes(at("b.wav")).size(), wav_.size() / 2);
}

TEST_F(BankToolTest, WrongArgumentsShowTheUsage) {
    const ToolRun wrong = run(key_env(), "unseal a b");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_THAT(wrong.output, HasSubstr("usage: corvalith-bank"));
}

}  // namespace
}  // namespace corvalith
