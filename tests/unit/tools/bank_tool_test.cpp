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
#include "support/odd_files.hpp"
#include "support/python_fernet.hpp"
#include "support/temp_dir.hpp"

namespace corvalith {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The result of one run of the tool. status stays -1 when the process did not exit normally.
struct ToolRun {
    int status = -1;
    std::string output;  // standard output and error together
};

class BankToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // CORVALITH_BINARY_DIR picks the build folder. Without it, the relative folder "build" is
        // used, and the test is skipped when the tool is not there.
        const char* binary_dir = std::getenv("CORVALITH_BINARY_DIR");
        tool_ = fs::path(binary_dir != nullptr ? binary_dir : "build") / "corvalith-bank";
        if (!fs::exists(tool_)) GTEST_SKIP() << "corvalith-bank is not built at " << tool_;
        key_ = testing::fresh_fernet_key();
        wav_ = testing::sine_wav(1, 22050, 0.1);
        testing::write_bytes(dir_.path() / "in.wav", wav_.data(), wav_.size());
    }

    // Runs the tool in the temporary folder; `env` is prepended to the command ("" for none), and
    // `shell` runs in the same shell first (limits, traps).
    ToolRun run(const std::string& env, const std::string& args, const std::string& shell = "") {
        // env -u removes any inherited sound-bank key, so the key comes only from the `env`
        // argument or from corvalith.json. Paths are put in single quotes, and standard error is
        // merged into the pipe.
        const std::string command = "cd '" + dir_.path().string() + "' && " + shell +
                                    " env -u CORVALITH_SOUND_BANK_KEY " + env + " '" +
                                    tool_.string() + "' " + args + " 2>&1";
        ToolRun result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        std::size_t n = 0;
        // Reads the combined output until end of file before pclose collects the exit status.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        const int status = pclose(pipe);
        // A process killed by a signal, for example one that hit the file size limit without the
        // trap, is reported as -1 and not as an exit code.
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

// Sealing and opening give back the original bytes exactly.
TEST_F(BankToolTest, SealThenOpenGivesTheFileBack) {
    ASSERT_EQ(run(key_env(), "seal in.wav sealed.mp3").status, 0);
    ASSERT_EQ(run(key_env(), "open sealed.mp3 out.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("out.wav")), wav_);
    const auto token = testing::read_bytes(at("sealed.mp3"));
    // URL-safe base64 text with "=" padding and nothing around it.
    EXPECT_EQ(token.size() % 4, 0u);
    // Every byte of the sealed file must be a letter, a digit, '-', '_' or '=', so the file has no
    // header, newline or other text around the token.
    for (const std::uint8_t c : token)
        EXPECT_TRUE(std::isalnum(c) || c == '-' || c == '_' || c == '=') << c;
}

TEST_F(BankToolTest, TokensOpenWithAnotherFernetImplementation) {
    if (!testing::python_fernet_available()) GTEST_SKIP() << "python3-cryptography is missing";
    ASSERT_EQ(run(key_env(), "seal in.wav sealed.mp3").status, 0);
    const auto token = testing::read_bytes(at("sealed.mp3"));
    // Tokens are checked both ways against the Python cryptography library: the tool's token opens
    // there, and a Python token opens with the tool.
    EXPECT_EQ(testing::python_fernet_open(key_, std::string(token.begin(), token.end())), wav_);
    // And the other way round: a token made by Python opens with the tool.
    const std::string python_token = testing::python_fernet_seal(key_, wav_);
    testing::write_bytes(at("python.mp3"), python_token.data(), python_token.size());
    ASSERT_EQ(run(key_env(), "open python.mp3 back.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("back.wav")), wav_);
}

TEST_F(BankToolTest, KeyFromCorvalithJson) {
    // With no key in the environment, the tool reads sound_bank_key from corvalith.json in its
    // working folder. Other fields in the file, such as server_port, are accepted.
    std::ofstream(at("corvalith.json"))
        << "{\"sound_bank_key\": \"" << key_ << "\", \"server_port\": 18832}";
    ASSERT_EQ(run("", "seal in.wav sealed.mp3").status, 0);
    ASSERT_EQ(run(key_env(), "open sealed.mp3 out.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("out.wav")), wav_);
}

TEST_F(BankToolTest, ForeignKeyDoesNotOpenAndSaysWhyInOneLine) {
    ASSERT_EQ(run(key_env(), "seal in.wav sealed.mp3").status, 0);
    const std::string other = testing::fresh_fernet_key();
    // A key that is valid but different from the one used to seal gives a nonzero status and a
    // single line of output.
    const ToolRun opened = run("CORVALITH_SOUND_BANK_KEY=" + other, "open sealed.mp3 out.wav");
    EXPECT_NE(opened.status, 0);
    EXPECT_EQ(opened.output, "corvalith-bank: sealed.mp3 does not open with the sound-bank key\n");
    // A failed open must not leave an output file behind.
    EXPECT_FALSE(fs::exists(at("out.wav")));
}

TEST_F(BankToolTest, MissingOrBadKeyIsAnErrorThatNeverShowsTheKey) {
    // With no key from either source, the error names the sound_bank_key setting.
    const ToolRun missing = run("", "seal in.wav sealed.mp3");
    EXPECT_NE(missing.status, 0);
    EXPECT_THAT(missing.output, HasSubstr("sound_bank_key"));
    // A value of 16 characters, not the 44 a key needs, is refused, and the output does not repeat
    // it.
    const ToolRun bad = run("CORVALITH_SOUND_BANK_KEY=c2VjcmV0LXNob3J0", "seal in.wav sealed.mp3");
    EXPECT_NE(bad.status, 0);
    EXPECT_THAT(bad.output, ::testing::Not(HasSubstr("c2VjcmV0LXNob3J0")));
    const ToolRun good = run(key_env(), "seal in.wav sealed.mp3");
    // Even a successful run never prints the key.
    EXPECT_THAT(good.output, ::testing::Not(HasSubstr(key_)));
}

// pack seals each file under src into game/sounds at the same relative path and creates the nested
// folders. The second file is half as long, which shows that each file is sealed on its own.
TEST_F(BankToolTest, PackSealsAWholeTreeUnderTheSamePaths) {
    testing::write_bytes(at("src/player/jump.mp3"), wav_.data(), wav_.size());
    testing::write_bytes(at("src/steps/grass2/step1.mp3"), wav_.data(), wav_.size() / 2);
    ASSERT_EQ(run(key_env(), "pack src game/sounds").status, 0);
    ASSERT_EQ(run(key_env(), "open game/sounds/player/jump.mp3 a.wav").status, 0);
    ASSERT_EQ(run(key_env(), "open game/sounds/steps/grass2/step1.mp3 b.wav").status, 0);
    EXPECT_EQ(testing::read_bytes(at("a.wav")), wav_);
    EXPECT_EQ(testing::read_bytes(at("b.wav")).size(), wav_.size() / 2);
}

// One line on the error stream, status 1: no exception, no abort, no usage text.
void expect_one_line_failure(const ToolRun& run, const std::string& line) {
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, "corvalith-bank: " + line + "\n");
}

TEST_F(BankToolTest, WhatIsNotAFileIsOneLineAndStatusOne) {
    // Each odd entry is made in the folder and given to both seal and open. Each must be refused
    // with its own reason, and no "out" file may appear.
    for (const testing::OddFile& odd : testing::odd_files()) {
        odd.make(at(odd.name));
        for (const char* command : {"seal", "open"}) {
            const ToolRun refused = run(key_env(), std::string(command) + " " + odd.name + " out");
            expect_one_line_failure(refused,
                                    std::string("cannot read ") + odd.name + ": " + odd.reason);
            EXPECT_FALSE(fs::exists(at("out"))) << odd.name;
        }
    }
}

TEST_F(BankToolTest, PackStopsAtASymlinkLoopWithOneLine) {
    testing::write_bytes(at("src/player/jump.mp3"), wav_.data(), wav_.size());
    // A symlink loop stops pack with the system's error for too many levels of links.
    testing::make_symlink_loop(at("src/steps/loop.mp3"));
    expect_one_line_failure(run(key_env(), "pack src game/sounds"),
                            "cannot read src/steps/loop.mp3: Too many levels of symbolic links");
    // A link to nothing is no file and is passed over, as are pipes and folders.
    fs::remove(at("src/steps/loop.mp3"));
    fs::create_symlink("gone.mp3", at("src/steps/dangling.mp3"));
    testing::make_fifo(at("src/steps/pipe.mp3"));
    const ToolRun packed = run(key_env(), "pack src game/sounds");
    EXPECT_EQ(packed.status, 0) << packed.output;
    // After the loop is removed, the dangling link and the FIFO are passed over without error, so
    // only jump.mp3 is counted.
    EXPECT_EQ(packed.output, "sealed 1 files into game/sounds\n");
}

// The disk fills up while writing: the old output stays whole and the reason is given.
TEST_F(BankToolTest, AFailedWriteKeepsTheOldOutputAndSaysWhy) {
    ASSERT_EQ(run(key_env(), "seal in.wav sealed.mp3").status, 0);
    const auto before = testing::read_bytes(at("sealed.mp3"));
    const auto big = testing::sine_wav(1, 44100, 2.0);
    testing::write_bytes(at("big.wav"), big.data(), big.size());
    // Writing past 16 blocks fails with EFBIG instead of killing the process.
    const ToolRun failed = run(key_env(), "seal big.wav sealed.mp3", "trap '' XFSZ; ulimit -f 16;");
    expect_one_line_failure(failed, "cannot write sealed.mp3: File too large");
    // The earlier sealed.mp3 is byte-for-byte unchanged after the failed write.
    EXPECT_EQ(testing::read_bytes(at("sealed.mp3")), before);
    // No file whose name starts with ".sealed.mp3" is left in the folder after the failure.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".sealed.mp3", 0), std::string::npos);
    // A new output is readable by everyone, as a bank installed for other users needs.
    EXPECT_EQ(fs::status(at("sealed.mp3")).permissions() & fs::perms::others_read,
              fs::perms::others_read);
}

TEST_F(BankToolTest, AcceptsOnlyKeysTheClientAccepts) {
    // The first 43 characters of a valid key, with 0, 3 or 2 '=' signs added, give lengths of 43,
    // 46 and 45. All three are refused, and the error names the environment variable as the key's
    // source.
    const std::string unpadded = key_.substr(0, 43);
    for (const std::string& bad : {unpadded, unpadded + "===", unpadded + "=="}) {
        const ToolRun refused = run("CORVALITH_SOUND_BANK_KEY=" + bad, "seal in.wav sealed.mp3");
        expect_one_line_failure(refused,
                                "CORVALITH_SOUND_BANK_KEY: sound_bank_key is not a valid Fernet "
                                "key (44 characters of URL-safe base64)");
        EXPECT_FALSE(fs::exists(at("sealed.mp3")));
    }
    // A number instead of a string in corvalith.json gives the same message, now naming the file
    // and ending in ": not a text".
    std::ofstream(at("corvalith.json")) << "{\"sound_bank_key\": 12345}";
    const ToolRun numeric = run("", "seal in.wav sealed.mp3");
    expect_one_line_failure(numeric,
                            "corvalith.json: sound_bank_key is not a valid Fernet key (44 "
                            "characters of URL-safe base64): not a text");
}

TEST_F(BankToolTest, WrongArgumentsShowTheUsage) {
    // An unknown subcommand exits with status 2 and prints the usage text, unlike the status-1
    // errors above.
    const ToolRun wrong = run(key_env(), "unseal a b");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_THAT(wrong.output, HasSubstr("usage: corvalith-bank"));
}

}  // namespace
}  // namespace corvalith
