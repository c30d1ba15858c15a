/*
 * Keeps server accounts in memory and in one JSON file. open() parses the file into Account
 * records, create() appends one and rewrites the whole file, and verify() checks a password
 * against the stored hash. Loading is strict, so one malformed entry fails the whole file instead
 * of being skipped. Each entry carries its own scheme, iteration count, base64url salt and hash.
 * The store's iteration count is used only for hashing new passwords and the decoy.
 */
#include "server/accounts.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "config/atomic_file.hpp"
#include "net/base64url.hpp"

namespace corvalith::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Written into every saved entry; on load, an entry with any other scheme or none is refused.
constexpr const char* kScheme = "pbkdf2-sha256";
// Bounds on a stored work factor: below it a hash is too weak to trust, above it a login would
// stall the server.
constexpr std::uint64_t kMinStoredIterations = 1'000;
constexpr std::uint64_t kMaxStoredIterations = 10'000'000;

json to_json(const Account& account) {
    return {{"name", account.name},
            {"email", account.email},
            {"admin", account.admin},
            {"password",
             {{"scheme", kScheme},
              {"iterations", account.password.iterations},
              {"salt", dm::base64url_encode(account.password.salt)},
              {"hash", dm::base64url_encode(account.password.hash)}}}};
}

std::optional<std::vector<std::uint8_t>> decode_bytes(const json& value) {
    if (!value.is_string()) return std::nullopt;
    // Decoding requires padding, and a non-string value gives nothing.
    return dm::base64url_decode(value.get<std::string>(), dm::Padding::Required);
}

std::optional<PasswordHash> hash_from_json(const json& value) {
    if (!value.is_object() || value.value("scheme", "") != kScheme) return std::nullopt;
    const json& iterations = value.value("iterations", json());
    // A negative, fractional or non-numeric count fails here.
    if (!iterations.is_number_unsigned()) return std::nullopt;
    const auto count = iterations.get<std::uint64_t>();
    if (count < kMinStoredIterations || count > kMaxStoredIterations) return std::nullopt;
    auto salt = decode_bytes(value.value("salt", json()));
    auto hash = decode_bytes(value.value("hash", json()));
    // The hash must be 32 bytes, the size of a SHA-256 digest, and the salt must not be empty.
    if (!salt || salt->empty() || !hash || hash->size() != 32) return std::nullopt;
    // The narrowing keeps every bit, since count is at most 10,000,000 here.
    return PasswordHash{static_cast<std::uint32_t>(count), std::move(*salt), std::move(*hash)};
}

std::optional<Account> account_from_json(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const json& name = value.value("name", json());
    const json& email = value.value("email", json());
    const json& admin = value.value("admin", json());
    // An empty e-mail passes; an empty name does not.
    if (!name.is_string() || name.get<std::string>().empty() || !email.is_string() ||
        !admin.is_boolean()) {
        return std::nullopt;
    }
    auto password = hash_from_json(value.value("password", json()));
    if (!password) return std::nullopt;
    return Account{name.get<std::string>(), email.get<std::string>(), admin.get<bool>(),
                   std::move(*password)};
}

Result<std::vector<Account>> parse_accounts(const std::string& text, const std::string& label) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception&) {
        return fail(label + ": not valid JSON");
    }
    if (!document.is_object() || !document.contains("accounts") ||
        !document["accounts"].is_array()) {
        return fail(label + ": no \"accounts\" list");
    }
    std::vector<Account> accounts;
    for (const json& entry : document["accounts"]) {
        auto account = account_from_json(entry);
        if (!account) {
            // The number is one-based: if the third entry fails, this reports account 3, since the
            // two before it were pushed.
            return fail(label + ": account " + std::to_string(accounts.size() + 1) +
                        " is malformed");
        }
        accounts.push_back(std::move(*account));
    }
    return accounts;
}

}  // namespace

AccountStore::AccountStore(fs::path file, std::uint32_t iterations)
    : file_(std::move(file)), iterations_(iterations), decoy_(hash_password("", iterations)) {}

Result<AccountStore> AccountStore::open(fs::path file, std::uint32_t iterations) {
    AccountStore store(file, iterations);
    std::error_code error;
    if (!fs::exists(file, error)) return store;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return fail("cannot read " + file.string());
    const std::string text((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    // On a parse failure the partly built store is dropped and the caller gets only the error.
    TRY_ASSIGN(store.accounts_, parse_accounts(text, file.string()));
    return store;
}

// A linear scan by exact byte comparison; if the file held two entries with one name, the first
// one wins.
const Account* AccountStore::find(std::string_view name) const {
    for (const Account& account : accounts_) {
        if (account.name == name) return &account;
    }
    return nullptr;
}

Result<bool> AccountStore::create(std::string name, std::string_view password, std::string email) {
    // Only an account made in an empty store is admin; once open() has read entries, new accounts
    // are not.
    const bool first = accounts_.empty();
    accounts_.push_back(
        Account{std::move(name), std::move(email), first, hash_password(password, iterations_)});
    if (auto saved = save(); !saved) {
        // Removes exactly the entry pushed above, so memory again matches the file on disk.
        accounts_.pop_back();
        return fail(saved.error());
    }
    return first;
}

bool AccountStore::verify(std::string_view name, std::string_view password) const {
    const Account* account = find(name);
    // The decoy check runs only for its cost, and its result is thrown away.
    if (account == nullptr) {
        (void)verify_password(password, decoy_);
        return false;
    }
    return verify_password(password, account->password);
}

Result<> AccountStore::save() const {
    json list = json::array();
    for (const Account& account : accounts_) list.push_back(to_json(account));
    const json document = {{"accounts", std::move(list)}};
    // Names and addresses are checked UTF-8 (they come through the wire codec); replacing keeps a
    // stray byte from ever making dump() throw.
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // The whole list is rewritten on each save, so the cost grows with the number of accounts.
    if (auto written = config::replace_file(file_, text); !written) {
        return fail(Error("cannot save the accounts", written.error()));
    }
    return ok();
}

}  // namespace corvalith::server
