// Fresh random Fernet keys for tests (no key is built into the program or its tests).
#pragma once

#include <string>

namespace corvalith::testing {

// 32 random bytes as 44 characters of URL-safe base64 ending in "=".
std::string fresh_fernet_key();

}  // namespace corvalith::testing
