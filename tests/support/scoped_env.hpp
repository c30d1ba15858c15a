// Sets or clears environment variables for one test and puts the old values back afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace corvalith::testing {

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
