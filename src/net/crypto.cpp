#include "net/crypto.hpp"

#include <cstdio>
#include <cstdlib>

namespace corvalith::dm::crypto {

// Sealing cannot go on without its primitives; carrying on would send predictable or unsealed
// data.
void fatal(const char* what) {
    std::fprintf(stderr, "corvalith: fatal: %s\n", what);
    std::abort();
}

}  // namespace corvalith::dm::crypto
