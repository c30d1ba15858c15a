/*
 * Portable helpers that set or clear environment variables, and a guard that remembers each
 * variable's value before its first change and restores every one of them on destruction.
 */
#include "support/scoped_env.hpp"

#include <cstdlib>

namespace corvalith::testing {

void set_env(const std::string& name, const std::string& value, Overwrite overwrite) {
    // With Overwrite::No, a variable that is already present is left as it is.
    if (overwrite == Overwrite::No && std::getenv(name.c_str()) != nullptr) return;
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value.c_str());
#else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

void unset_env(const std::string& name) {
#ifdef _WIN32
    // An empty value removes the variable.
    ::_putenv_s(name.c_str(), "");
#else
    ::unsetenv(name.c_str());
#endif
}

ScopedEnv::~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            set_env(name, *value);
        } else {
            unset_env(name);
        }
    }
}

void ScopedEnv::remember(const std::string& name) {
    // Only the first change is remembered, so after two sets of the same name the destructor
    // restores the value from before both.
    if (saved_.contains(name)) return;
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
}

void ScopedEnv::set(const std::string& name, const std::string& value) {
    remember(name);
    set_env(name, value);
}

void ScopedEnv::unset(const std::string& name) {
    remember(name);
    unset_env(name);
}

}  // namespace corvalith::testing
