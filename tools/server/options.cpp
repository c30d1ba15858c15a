/*
 * Turns the server's arguments into a CommandLine. It starts from the given default world and zero
 * bots, and fails on the first argument it does not know or cannot read.
 */
#include "server/options.hpp"

#include <charconv>

namespace corvalith::server {

Result<CommandLine> parse_command_line(const std::vector<std::string>& args,
                                       const std::filesystem::path& default_world) {
    CommandLine line;
    line.world = default_world;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        if (arg != "--world" && arg != "--bots") return fail("unknown argument \"" + arg + "\"");
        // A flag given as the last argument has no value, and without this check args[++i] would
        // read past the end.
        if (i + 1 == args.size()) return fail(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--world") {
            line.world = value;
            continue;
        }
        int bots = -1;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), bots);
        // from_chars stops at the first non-digit, so the end check rejects "5x". A leading "+" or
        // space fails to parse, and "101" parses but is over kMaxBots.
        if (ec != std::errc() || end != value.data() + value.size() || bots < 0 || bots > kMaxBots)
            return fail("--bots takes a number from 0 to " + std::to_string(kMaxBots));
        line.bots = bots;
    }
    return line;
}

}  // namespace corvalith::server
