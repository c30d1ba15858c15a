// The accounts of a server, kept in one JSON file (accounts.json in the game folder): for each
// account its name, whether it is an admin, its e-mail address and its password hash. The file is
// replaced as a whole on every change (mode 0600, through a temporary file), so a crash never
// leaves it half written. The first account ever created is the admin.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "server/password.hpp"

namespace corvalith::server {

struct Account {
    std::string name;
    std::string email;
    bool admin = false;
    PasswordHash password;
};

class AccountStore {
  public:
    // Reads the file when it exists; a missing file is an empty store. An unreadable or malformed
    // file is an error, and the file is left alone.
    static Result<AccountStore> open(std::filesystem::path file,
                                     std::uint32_t iterations = kPasswordIterations);

    bool exists(std::string_view name) const { return find(name) != nullptr; }
    const Account* find(std::string_view name) const;

    // Adds the account and saves the file; nothing is added when saving fails. Gives whether the
    // new account is the admin. The caller has checked that the name is free and the password
    // acceptable.
    Result<bool> create(std::string name, std::string_view password, std::string email);

    // True when the account exists and the password is its own. Takes as long for an unknown name
    // as for a known one, so the answer's timing does not tell which names exist.
    bool verify(std::string_view name, std::string_view password) const;

    std::size_t size() const { return accounts_.size(); }

  private:
    AccountStore(std::filesystem::path file, std::uint32_t iterations);
    Result<> save() const;

    std::filesystem::path file_;
    std::uint32_t iterations_;
    std::vector<Account> accounts_;
    PasswordHash decoy_;  // verified against for unknown names
};

}  // namespace corvalith::server
