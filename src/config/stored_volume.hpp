// Reading a volume the player stored earlier ("menu_music_volume", "stream_volume"). A value that
// is not a decimal number is ignored with a warning, so a damaged settings file costs the player a
// volume, never the program.
#pragma once

#include <spdlog/logger.h>

#include <optional>
#include <string>

#include "config/settings.hpp"

namespace corvalith::config {

// The stored volume under `key`; nullopt when it is absent, or unreadable (then `logger` warns:
// Ignoring the stored <key> "<value>": not a number).
std::optional<double> stored_volume(const Settings& settings, const std::string& key,
                                    spdlog::logger& logger);

}  // namespace corvalith::config
