/*
 * Tests Settings, a string-to-string map stored encrypted. The map is serialised to indented JSON
 * with sorted keys, sealed into a Fernet token under the settings key by dm::PayloadSealer, and
 * written to settings.dat. The SettingsFileTest fixture gives each test its own temporary folder,
 * key and sealer, and builds Settings over that file through make(). open_file() decrypts what was
 * saved independently of Settings::load. Across the tests, a failed load must leave both the map
 * and the file untouched, and a save must replace the file whole without leaving temporary files.
 */
#include "config/settings.hpp"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>

#include "support/fernet_key.hpp"
#include "support/odd_files.hpp"
#include "support/python_fernet.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::config {
namespace {

namespace fs = std::filesystem;
using corvalith::testing::fresh_fernet_key;

// Reads in binary mode so tokens and NUL or CR bytes come back exact. A missing file just gives an
// empty string.
std::string read_file(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Creates the parent folders first, because the corvalith folder does not exist in a new temporary
// directory.
void write_file(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Views the characters without copying them, so the span is valid only while the text lives.
// Callers pass literals or locals that outlive the seal_at call.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Gives whole seconds since the epoch, the unit seal_at stamps with. For example, now minus
// 157,680,000 s gives a token five years old.
std::uint64_t now_seconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

class SettingsFileTest : public ::testing::Test {
  protected:
    // Each call builds a new Settings over the same file, so one instance can save and another can
    // load. value() assumes the fixture's key is accepted.
    Settings make() { return Settings::create(key, file).value(); }
    // Opens the file with the test's own sealer rather than Settings. If the file cannot be
    // opened, it records a failure and returns an empty string.
    std::string open_file() {
        const auto plain = sealer.open(read_file(file));
        EXPECT_TRUE(plain);
        return plain ? std::string(plain->begin(), plain->end()) : std::string();
    }

    corvalith::testing::TempDir dir;
    std::string key = fresh_fernet_key();
    // Declared after key, so key is initialised before the sealer is built from it; reordering
    // these members would break that.
    dm::PayloadSealer sealer = dm::PayloadSealer::create(key).value();
    fs::path file = dir.path() / "corvalith" / "settings.dat";
};

// Keys come out sorted whatever order they were set in, two-space indented, with no trailing
// comma. An empty map is written as bare braces with no line break.
TEST(SettingsLayout, SerialisesInTheIndentedLayout) {
    EXPECT_EQ(serialise_settings({}), "{}");
    EXPECT_EQ(serialise_settings({{"beacon", ""}}), "{\n  \"beacon\": \"\"\n}");
    EXPECT_EQ(serialise_settings({{"user", "ann"}, {"beacon", ""}, {"stream_volume", "0.5"}}),
              "{\n  \"beacon\": \"\",\n  \"stream_volume\": \"0.5\",\n  \"user\": \"ann\"\n}");
}

TEST(SettingsLayout, EscapesOnlyWhatJsonRequires) {
    struct Case {
        std::string value;
        std::string written;
    };
    const Case cases[] = {
        {"say \"hi\"", R"(say \"hi\")"},
        {"back\\slash", R"(back\\slash)"},
        {"\b\f\n\r\t", R"(\b\f\n\r\t)"},
        {std::string("\x00\x01\x1f", 3), R"(\u0000\u0001\u001f)"},
        {"\x1b", R"(\u001b)"},
        {"\x7f/", "\x7f/"},
        {"h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serialise_settings({{"k", c.value}}), "{\n  \"k\": \"" + c.written + "\"\n}")
            << c.written;
    }
    // Keys go through the same escaping as values.
    EXPECT_EQ(serialise_settings({{"a\"b", "v"}}), "{\n  \"a\\\"b\": \"v\"\n}");
}

// With no file present, load succeeds with an empty map and must not create the file.
TEST_F(SettingsFileTest, FirstRunWithoutFileIsEmpty) {
    Settings settings = make();
    ASSERT_TRUE(settings.load());
    EXPECT_TRUE(settings.entries().empty());
    EXPECT_FALSE(settings.contains("beacon"));
    EXPECT_EQ(settings.get("user"), std::nullopt);
    EXPECT_FALSE(fs::exists(file));
}

// With no path, load and save both succeed and touch nothing on disk. Entries set in memory stay
// as they were.
TEST_F(SettingsFileTest, WithoutAFolderNothingIsReadOrWritten) {
    Settings settings = Settings::create(key, std::nullopt).value();
    settings.set("user", "ann");
    EXPECT_TRUE(settings.load());
    EXPECT_EQ(settings.get("user"), "ann");
    EXPECT_TRUE(settings.save());
}

// The token on disk has no spaces or line breaks, even though the JSON inside it has both.
TEST_F(SettingsFileTest, SaveCreatesTheFolderAndWritesTheTokenOfTheJson) {
    Settings settings = make();
    settings.set("beacon", "");
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(open_file(), "{\n  \"beacon\": \"\"\n}");
    const std::string token = read_file(file);
    EXPECT_EQ(token.find_first_of("\n "), std::string::npos);
}

// A set followed by a remove leaves an empty map, which still saves as braces. Load replaces the
// map rather than merging into it, so the entry set before loading is gone.
TEST_F(SettingsFileTest, EmptyMapSavesBracesAndLoadsEmpty) {
    Settings settings = make();
    settings.set("beacon", "");
    settings.remove("beacon");
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(open_file(), "{}");
    Settings reloaded = make();
    reloaded.set("stale", "x");
    ASSERT_TRUE(reloaded.load());
    EXPECT_TRUE(reloaded.entries().empty());
}

// Values mixing quotes, backslashes, UTF-8 and control characters must reload byte for byte.
TEST_F(SettingsFileTest, TrickyValuesSurviveSaveAndLoad) {
    const Settings::Map values = {
        {"user", "ann"},
        {"password", "p\"a\\ss\"\\"},
        {"tracking", "b\xc3\xb8rk \xe2\x82\xac"},
        {"input_speak", ""},
        {"controls", std::string("\x01\b\f\n\r\t\x1f", 7)},
    };
    Settings settings = make();
    for (const auto& [k, v] : values) settings.set(k, v);
    ASSERT_TRUE(settings.save());
    Settings reloaded = make();
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.entries(), values);
}

// A key Settings never sets survives load and save, and takes its place in sorted order.
TEST_F(SettingsFileTest, UnknownKeysAreKeptAndWrittenBack) {
    write_file(file, sealer.seal(std::string(R"({"future_option": "on", "user": "ann"})")));
    Settings settings = make();
    ASSERT_TRUE(settings.load());
    settings.set("beacon", "");
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(open_file(),
              "{\n  \"beacon\": \"\",\n  \"future_option\": \"on\",\n  \"user\": \"ann\"\n}");
}

// A token stamped five years ago still loads, so tokens have no maximum age. Of two duplicate
// keys, the later one wins.
TEST_F(SettingsFileTest, LoadAcceptsWhitespaceDuplicatesAndOldTokens) {
    const std::string json = " \n\t{ \"user\" : \"old\" ,\r\n \"user\": \"new\" } \n";
    write_file(file, sealer.seal_at(bytes_of(json), now_seconds() - 5 * 365 * 24 * 3600));
    Settings settings = make();
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.entries(), (Settings::Map{{"user", "new"}}));
}

// The clock may tick between sealing and loading, which moves the limit by a second: such an
// attempt proves nothing and is made again.
TEST_F(SettingsFileTest, ATokenSixtyOneSecondsAheadIsRejectedAndSixtyAccepted) {
    // Tests both sides of the allowance for a stamp ahead of the clock: 60 s ahead must load, 61 s
    // ahead must be refused.
    for (std::uint64_t ahead : {61u, 60u}) {
        bool decided = false;
        for (int attempt = 0; attempt < 5 && !decided; ++attempt) {
            // The clock is read before sealing, so the stamp is exactly ahead seconds past this
            // second.
            const std::uint64_t before = now_seconds();
            const std::string token = sealer.seal_at(bytes_of("{}"), before + ahead);
            write_file(file, token);
            Settings settings = make();
            const bool loaded = settings.load().has_value();
            // If the second changed during the attempt, the gap shrank by one. For example, 61 s
            // ahead with the clock moved on reads as 60 s and loads, so that result is thrown
            // away.
            if (now_seconds() != before) continue;
            decided = true;
            EXPECT_EQ(loaded, ahead == 60) << ahead << " s ahead";
            // Load must leave the file as written, whichever way it decided.
            EXPECT_EQ(read_file(file), token);
        }
        EXPECT_TRUE(decided) << "the clock never held still for one attempt";
    }
}

// Each row is content that load must refuse. The message must give the row's reason and the file
// path and must not contain the foreign key. The entry set beforehand and the file bytes must stay
// as they were.
TEST_F(SettingsFileTest, RejectedFilesAreLeftByteIdentical) {
    const std::string foreign_key = fresh_fernet_key();
    const dm::PayloadSealer foreign = dm::PayloadSealer::create(foreign_key).value();
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    // The rows cover the JSON layer (values that are not strings, top levels that are not objects,
    // trailing data), UTF-8, and the token layer (wrong key, future stamp, damaged bytes). The
    // foreign-key token stamped in the future must report the key, so the key is judged before the
    // timestamp. A single trailing newline is enough to refuse a token.
    const Case cases[] = {
        {"number value", sealer.seal(std::string(R"({"stream_volume": 0.5})")), "not a string"},
        {"boolean value", sealer.seal(std::string(R"({"beacon": true})")), "not a string"},
        {"null value", sealer.seal(std::string(R"({"beacon": null})")), "not a string"},
        {"object value", sealer.seal(std::string(R"({"a": {}})")), "not a string"},
        {"array", sealer.seal(std::string(R"(["user"])")), "not a JSON object"},
        {"string", sealer.seal(std::string(R"("user")")), "not a JSON object"},
        {"text after the object", sealer.seal(std::string(R"({"a": "b"} x)")), "not valid JSON"},
        {"second object", sealer.seal(std::string(R"({"a": "b"}{})")), "not valid JSON"},
        {"empty plaintext", sealer.seal(std::string()), "not valid JSON"},
        {"plaintext not UTF-8", sealer.seal(std::string("{\"a\": \"\xff\"}")), "not UTF-8"},
        {"foreign key", foreign.seal(std::string("{}")), "cannot be opened with the settings key"},
        {"an hour in the future", sealer.seal_at(bytes_of("{}"), now_seconds() + 3600),
         "was saved at a later time than the clock shows now"},
        {"foreign key, an hour in the future",
         foreign.seal_at(bytes_of("{}"), now_seconds() + 3600),
         "cannot be opened with the settings key"},
        {"not a token", "this is not a token", "cannot be opened"},
        {"token with a line break", sealer.seal(std::string("{}")) + "\n", "cannot be opened"},
        {"empty file", "", "cannot be opened"},
        {"file not UTF-8", "\xff\xfe", "cannot be opened"},
    };
    for (const Case& c : cases) {
        write_file(file, c.content);
        Settings settings = make();
        // Set before loading, to show that a failed load keeps existing entries.
        settings.set("kept", "yes");
        const Result<> loaded = settings.load();
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_NE(loaded.error().message().find(c.reason), std::string::npos)
            << c.name << ": " << loaded.error().message();
        EXPECT_NE(loaded.error().message().find(file.string()), std::string::npos) << c.name;
        // The key must never appear in an error, not even when the key is what fails.
        EXPECT_EQ(loaded.error().message().find(foreign_key), std::string::npos) << c.name;
        EXPECT_EQ(settings.get("kept"), "yes") << c.name;
        EXPECT_EQ(read_file(file), c.content) << c.name;
    }
}

// A folder used to end the program through the panic path, a pipe to hang start-up, /dev/zero to
// read until memory ran out.
TEST_F(SettingsFileTest, WhatIsNotAFileIsALoadErrorWithItsReason) {
    // remove_all clears whatever the previous odd file left at this path, since some kinds of odd
    // file cannot simply be overwritten.
    for (const corvalith::testing::OddFile& odd : corvalith::testing::odd_files()) {
        fs::remove_all(file.parent_path());
        odd.make(file);
        Settings settings = make();
        const Result<> loaded = settings.load();
        // A loop of links is metadata that cannot be read: the first run, without settings.
        if (std::string(odd.name) == "SymlinkLoop") {
            EXPECT_TRUE(loaded) << loaded.error().message();
            continue;
        }
        // Every other kind must fail with exactly "cannot read settings file", the path, and the
        // reason odd_files gives for that kind.
        ASSERT_FALSE(loaded) << odd.name;
        EXPECT_EQ(loaded.error().message(),
                  "cannot read settings file " + file.string() + ": " + odd.reason);
    }
}

TEST_F(SettingsFileTest, AFiftyMegabyteFileLoadsAndOneOverTheLimitIsRefused) {
    // Base64 makes the token about 4/3 the size of the plaintext, so 37 MiB becomes about 49.3
    // MiB, as the assert confirms. That is large but under the limit.
    const std::string big(37 * 1024 * 1024, 'v');
    write_file(file, sealer.seal("{\"big\": \"" + big + "\"}"));
    ASSERT_GT(fs::file_size(file), 49u * 1024 * 1024);
    Settings settings = make();
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.get("big"), big);

    // The file is grown to 64 MiB plus one byte (67,108,865 bytes). The error must name the size
    // limit rather than the token the resize damaged.
    fs::resize_file(file, 64 * 1024 * 1024 + 1);
    const Result<> loaded = make().load();
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message().find("larger than 64 MB"), std::string::npos);
}

// What a save killed half-way leaves behind: its temporary file, named after settings.dat.
TEST_F(SettingsFileTest, LoadRemovesTemporaryFilesOfKilledSavesOnly) {
    write_file(file, sealer.seal(std::string("{}")));
    const fs::path folder = file.parent_path();
    // Stale names are a dot, settings.dat, a dot and six letters or digits. Any other length,
    // prefix or base name, including the live settings.dat, must be left alone.
    const std::vector<std::string> stale = {".settings.dat.Ab12Zx", ".settings.dat.000000"};
    const std::vector<std::string> kept = {".settings.dat.tmp",    ".settings.dat.Ab12Zx7",
                                           "settings.dat.Ab12Zx",  ".other.dat.Ab12Zx",
                                           ".settings.dat.in_use", "settings.dat"};
    for (const auto& name : stale) write_file(folder / name, "half a tok");
    for (const auto& name : kept) {
        // settings.dat already exists from the first write, so it keeps its valid token.
        if (!fs::exists(folder / name)) write_file(folder / name, "not ours");
    }
    // A save in progress in another instance holds its temporary file locked (on Windows: open).
    const fs::path busy = folder / ".settings.dat.Busy01";
    write_file(busy, "being written");
#ifdef _WIN32
    const HANDLE holder = CreateFileW(busy.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(make().load());
    CloseHandle(holder);
#else
    // flock is advisory, so the busy file survives only if load checks the lock before removing
    // it. Holding LOCK_EX here makes that check fail.
    const int holder = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_TRUE(make().load());
    ::close(holder);
#endif
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(busy));
}

// The save is killed at random moments: settings.dat is always whole, and the next load leaves no
// temporary file behind.
TEST_F(SettingsFileTest, SavesKilledAtAnyMomentLeaveAWholeFileAndNoLitter) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no fork to kill a save half-way";
#else
    // A good file exists before any child is killed.
    Settings first = make();
    first.set("user", "ann");
    ASSERT_TRUE(first.save());
    // The delay before the kill grows from 2 ms by 1.5 ms per run, reaching 30.5 ms on run 19, so
    // kills land at different stages of a save.
    for (int run = 0; run < 20; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child saves in an endless loop and never returns. SIGKILL gives it no chance to
        // clean up after a half-done save.
        if (child == 0) {
            Settings saver = make();
            saver.set("user", "ann");
            // A 256 KiB value makes each save long enough to be caught mid-write.
            saver.set("password", std::string(256 * 1024, 'p'));
            for (;;) (void)saver.save();
        }
        ::usleep(static_cast<useconds_t>(2000 + run * 1500));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // Whichever save won, the file holds user ann. Load must also sweep away the temporary
        // file the kill left, so only settings.dat remains.
        Settings loaded = make();
        ASSERT_TRUE(loaded.load()) << "run " << run;
        EXPECT_EQ(loaded.get("user"), "ann");
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            EXPECT_EQ(entry.path().filename(), "settings.dat") << "run " << run;
    }
#endif
}

// The plaintext stops mid-object, so parsing fails. The message must not echo the password value.
TEST_F(SettingsFileTest, LoadErrorNeverQuotesTheFileText) {
    write_file(file, sealer.seal(std::string(R"({"password": "hunter2", )")));
    const Result<> loaded = make().load();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message().find("hunter2"), std::string::npos);
}

// The saved file must end up with mode 0600, whatever mode the existing file had before.
TEST_F(SettingsFileTest, FileIsReadableByTheOwnerOnly) {
#ifdef _WIN32
    GTEST_SKIP()
        << "Windows has no mode bits: the file is private by the ACL of the user's profile";
#endif
    Settings settings = make();
    settings.set("password", "secret");
    ASSERT_TRUE(settings.save());
    // Masking with perms::all drops the set-uid, set-gid and sticky bits, so only the nine
    // permission bits are compared.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A file left readable by an older version is tightened by the next save.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Two saves in a row also cover replacing an existing file. Afterwards the folder must hold
// settings.dat alone.
TEST_F(SettingsFileTest, SaveLeavesNoTemporaryFiles) {
    Settings settings = make();
    settings.set("user", "ann");
    ASSERT_TRUE(settings.save());
    ASSERT_TRUE(settings.save());
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<fs::path>{"settings.dat"});
}

// The disk fills up in the middle of a save: the old file must survive whole, since an empty or
// cut-off settings.dat would be refused at the next start and every setting lost.
TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit to make a write fail part way "
                    "(FileHeldOpenElsewhereIsKeptWhole fails the replacement instead)";
#else
    Settings settings = make();
    settings.set("user", "ann");
    ASSERT_TRUE(settings.save());
    const std::string before = read_file(file);

    settings.set("password", std::string(4096, 'x'));
    // RLIMIT_FSIZE caps this process's file writes at 100 bytes, far below a token holding 4096
    // characters, so the write fails part way. SIGXFSZ is ignored so the write returns an error
    // instead of the signal ending the test.
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const Result<> saved = settings.save();
    // The limit and handler are restored before any assert, because a failing ASSERT returns early
    // and would otherwise leave later tests limited.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(saved);
    EXPECT_EQ(read_file(file), before);
    // Only settings.dat is left, so the cut-off temporary file must have been removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
    Settings reloaded = make();
    ASSERT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.get("user"), "ann");
#endif
}

#ifdef _WIN32
// Another program holding settings.dat open without sharing deletion (a virus scanner, a backup)
// stops Windows from replacing it: the save fails, the old file stays whole and the temporary file
// is removed.
TEST_F(SettingsFileTest, FileHeldOpenElsewhereIsKeptWhole) {
    Settings settings = make();
    settings.set("user", "ann");
    ASSERT_TRUE(settings.save());
    const std::string before = read_file(file);
    // Sharing only reading denies other handles both deletion and writing, and that is what blocks
    // the replacement.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    settings.set("user", "bob");
    const Result<> saved = settings.save();
    CloseHandle(held);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message().find("cannot replace"), std::string::npos)
        << saved.error().message();
    EXPECT_EQ(read_file(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}
#endif

TEST_F(SettingsFileTest, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "a read-only folder on Windows still takes new files";
#else
    // Root ignores folder write permission, so the save would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Settings settings = make();
    settings.set("user", "ann");
    ASSERT_TRUE(settings.save());
    const std::string before = read_file(file);
    // With r-x on the folder, files in it can still be read, but nothing can be created in it or
    // renamed into it.
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    settings.set("user", "bob");
    EXPECT_FALSE(settings.save());
    // The save check above uses EXPECT rather than ASSERT, so write access is always restored here
    // before the file is compared.
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    EXPECT_EQ(read_file(file), before);
#endif
}

TEST_F(SettingsFileTest, SaveOverSomethingThatIsNotAFileFails) {
    // A folder with content sits at the file's path, so the save cannot replace it and the folder
    // must survive.
    fs::create_directories(file / "inside");
    Settings settings = make();
    settings.set("user", "ann");
    const Result<> saved = settings.save();
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message().find("cannot save the settings"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST_F(SettingsFileTest, PythonOpensTheSavedFile) {
    // Runs only where python3 with the cryptography package can open tokens; otherwise the test is
    // skipped.
    if (!corvalith::testing::python_fernet_available()) {
        GTEST_SKIP() << "/usr/bin/python3 lacks python3-cryptography";
    }
    if (auto why = corvalith::testing::python_fernet_cannot_open()) GTEST_SKIP() << *why;
    Settings settings = make();
    settings.set("beacon", "");
    settings.set("password", "a\"b\\c");
    ASSERT_TRUE(settings.save());
    // A separate Fernet implementation opening the file shows it is a standard token for this key,
    // not just something Settings can read back.
    const auto plain = corvalith::testing::python_fernet_open(key, read_file(file));
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()),
              "{\n  \"beacon\": \"\",\n  \"password\": \"a\\\"b\\\\c\"\n}");
}

TEST(SettingsKey, BadKeyIsRefusedWithoutEchoingIt) {
    // create refuses this text. The message must name the settings key without repeating its
    // characters, checked with the first eight.
    const std::string bad = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG+";
    const auto settings = Settings::create(bad, std::nullopt);
    ASSERT_FALSE(settings);
    EXPECT_NE(settings.error().message().find("settings key"), std::string::npos);
    EXPECT_EQ(settings.error().message().find("abcdefgh"), std::string::npos);
}

}  // namespace
}  // namespace corvalith::config
