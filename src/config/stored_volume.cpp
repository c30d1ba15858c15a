/*
 * Looks up the text stored under a key and parses it as a volume; absent text gives nullopt
 * silently, unreadable text warns first.
 */
#include "config/stored_volume.hpp"

namespace corvalith::config {

std::optional<double> stored_volume(const Settings& settings, const std::string& key,
                                    spdlog::logger& logger) {
    const auto stored = settings.get(key);
    if (!stored) return std::nullopt;
    if (auto volume = parse_volume(*stored)) return volume;
    logger.warn("Ignoring the stored {} \"{}\": not a number", key, *stored);
    return std::nullopt;
}

}  // namespace corvalith::config
