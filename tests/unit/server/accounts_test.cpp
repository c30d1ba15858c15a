// The accounts file: salted PBKDF2 hashes only, mode 0600, read back on the next start, and never
// overwritten when it cannot be read.
#include "server/accounts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalith::server {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture and TempDir, so the accounts file starts absent and no test sees
// another's file.
class AccountStoreTest : public ::testing::Test {
  protected:
    corvalith::testing::TempDir dir;
    fs::path file = dir.path() / "accounts.json";
};

TEST_F(AccountStoreTest, StoresSaltedHashesWithMode0600AndReadsThemBack) {
    // Opening a path with no file behind it succeeds and gives an empty store.
    auto store = AccountStore::open(file).value();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(fs::exists(file));  // nothing is written until there is an account
    // create's value tells whether the new account is the admin: true for the first account and
    // false for the second, as the stored admin flags below confirm.
    ASSERT_EQ(store.create("ann", "correct horse", "ann@example.org"), true);
    ASSERT_EQ(store.create("bob", "correct horse", "bob@example.org"), false);

#ifndef _WIN32  // Windows has no mode bits: the file is private through its folder's ACL
    // Masking with perms::all keeps only the permission bits, so the check is exactly 0600: owner
    // read and write, nothing for group or others.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
    const std::string text = corvalith::testing::read_file(file);
    // The plain password must not appear anywhere in the saved text.
    EXPECT_EQ(text.find("correct horse"), std::string::npos);
    const auto document = nlohmann::json::parse(text);
    // Accounts are written in creation order: index 0 is ann and index 1 is bob.
    const auto& ann = document["accounts"][0];
    EXPECT_EQ(ann["name"], "ann");
    EXPECT_EQ(ann["admin"], true);
    EXPECT_EQ(ann["password"]["scheme"], "pbkdf2-sha256");
    // With no iteration count given to open, the work factor is at least 100000, far above the
    // fixture's 1000.
    EXPECT_GE(ann["password"]["iterations"].get<int>(), 100000);
    // The same password under two salts gives two hashes.
    EXPECT_NE(ann["password"]["salt"], document["accounts"][1]["password"]["salt"]);
    EXPECT_NE(ann["password"]["hash"], document["accounts"][1]["password"]["hash"]);

    // A fresh open reads back what the two create calls saved.
    const auto reopened = AccountStore::open(file).value();
    EXPECT_EQ(reopened.size(), 2u);
    EXPECT_TRUE(reopened.verify("ann", "correct horse"));
    // The wrong password differs from the right one only in the case of its last letter.
    EXPECT_FALSE(reopened.verify("ann", "correct horsE"));
    EXPECT_FALSE(reopened.verify("ann", ""));
    EXPECT_FALSE(reopened.verify("nobody", "correct horse"));
    // find is dereferenced unchecked because both accounts are known to exist here.
    EXPECT_TRUE(reopened.find("ann")->admin);
    EXPECT_FALSE(reopened.find("bob")->admin);
    EXPECT_EQ(reopened.find("bob")->email, "bob@example.org");
}

TEST_F(AccountStoreTest, AFileItCannotReadIsRefusedAndLeftAlone) {
    // The texts fail in different ways: not JSON, accounts not an array, an entry missing its
    // fields, an unknown scheme, and 10 iterations, below the least the store accepts.
    const std::vector<std::string> broken = {
        "{ not json",
        R"({"accounts": {}})",
        R"({"accounts": [{"name": "ann"}]})",
        R"({"accounts": [{"name": "ann", "email": "", "admin": true, "password":
            {"scheme": "md5", "iterations": 100000, "salt": "AAAA", "hash": "AAAA"}}]})",
        R"({"accounts": [{"name": "ann", "email": "", "admin": true, "password":
            {"scheme": "pbkdf2-sha256", "iterations": 10, "salt": "AAAAAAAAAAAAAAAAAAAAAA==",
             "hash": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}}]})",
    };
    for (const std::string& text : broken) {
        // The temporary stream is flushed and closed at the end of this statement, before open
        // reads the file.
        std::ofstream(file, std::ios::binary) << text;
        const auto store = AccountStore::open(file);
        ASSERT_FALSE(store) << text;
        // The error message names the file's path.
        EXPECT_NE(store.error().message().find(file.string()), std::string::npos);
        // Refusal leaves the file byte for byte as it was.
        EXPECT_EQ(corvalith::testing::read_file(file), text);
    }
}

TEST_F(AccountStoreTest, AFailedSaveAddsNoAccount) {
    // Open succeeds because a missing file is only an empty store, but the save inside create
    // cannot write into the absent folder.
    auto store = AccountStore::open(dir.path() / "missing-folder" / "accounts.json", 1000).value();
    const auto created = store.create("ann", "password1", "");
    ASSERT_FALSE(created);
    EXPECT_NE(created.error().message().find("cannot save the accounts"), std::string::npos);
    // The in-memory store keeps no trace of the account whose save failed.
    EXPECT_FALSE(store.exists("ann"));
}

}  // namespace
}  // namespace corvalith::server
