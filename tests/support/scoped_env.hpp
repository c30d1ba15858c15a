// Sets or clears environment variables for one test and puts the old values back afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace corvalith::testing {

enum class Overwrite { Yes, No };

// The process environment on Linux and Windows alike. Windows cannot hold a variable with an
// empty value: setting one there removes it.
void set_env(const std::string& name, const std::string& value,
             Overwrite overwrite = Overwrite::Yes);
void unset_env(const std::string& name);

class ScopedEnv {
  public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

  private:
    void remember(const std::string& name);

    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace corvalith::testing
