// The command line: corvalith-server [--world DIR] [--bots N]
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace corvalith::server {

inline constexpr const char* kUsage = "usage: corvalith-server [--world DIR] [--bots N]";
inline constexpr int kMaxBots = 100;

struct CommandLine {
    std::filesystem::path world;  // `default_world` unless --world is given
    int bots = 0;
    bool help = false;
};

Result<CommandLine> parse_command_line(const std::vector<std::string>& args,
                                       const std::filesystem::path& default_world);

}  // namespace corvalith::server
