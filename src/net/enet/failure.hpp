// The one error text for a failed ENet call: "enet failure, returned '{code}'".
#pragma once

#include <string>

#include "core/result.hpp"

namespace corvalith::net::enet {

inline std::string failure_text(int code) {
    return "enet failure, returned '" + std::to_string(code) + "'";
}

inline Error failure(int code) {
    return Error(failure_text(code));
}

}  // namespace corvalith::net::enet
