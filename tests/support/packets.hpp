// Server messages for game tests, built in one line each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "net/codec.hpp"

namespace corvalith::testing {

// A listed player: name, x, y, direction, map.
using ListedPlayer = std::tuple<std::string, std::int64_t, std::int64_t, std::int32_t, std::string>;

net::Packet connected(std::vector<ListedPlayer> players = {},
                      std::optional<bool> admin = std::nullopt,
                      std::optional<bool> dev = std::nullopt);
net::Packet chat(const std::string& message);
net::Packet say(const std::string& text);
net::Packet buffer(const std::string& text, const std::string& name, const std::string& sound);
net::Packet online(const std::string& who, std::int64_t x, std::int64_t y, std::int32_t direction,
                   const std::string& map);
net::Packet offline(const std::string& who);
// A Play without position or self_play.
net::Packet play(const std::string& sound, const std::string& who, const std::string& map);
net::Packet parse_map(const std::string& text);

}  // namespace corvalith::testing
