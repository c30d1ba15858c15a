/*
 * Builds the set of maps from a folder. load lists "*.map" regular files, skips names that fail
 * is_map_name with a warning, reads each text under a size cap, and requires main. from_texts
 * parses each text through checked. That logs the parser's warnings, resets an unusable spawn and
 * warns on a name mismatch. from_texts also rejects bad names and a missing main map. The maps are
 * stored by name, and find looks them up without copying the key.
 */
#include "server/world.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/log.hpp"

namespace corvalith::server {
namespace {

namespace fs = std::filesystem;

// Map files are small; anything bigger is a mistake, and would not fit in one message anyway.
constexpr std::uintmax_t kMaxMapBytes = 4 * 1024 * 1024;
// The largest 32-bit signed value, matching the clients' 32-bit coordinates.
constexpr std::int64_t kMaxCell = 2'147'483'647;

// Map names travel in messages and are spoken: letters, digits, "_" and "-" only.
bool is_map_name(std::string_view name) {
    // Empty names and names over 64 characters are refused before the character check.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

Result<std::string> read_text(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return fail("cannot read " + file.string() + ": " + error.message());
    // The size is checked before opening, so an oversized file is never read into memory.
    if (size > kMaxMapBytes) return fail(file.string() + " is larger than 4 MiB");
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return fail("cannot read " + file.string());
    // The whole file is read as raw bytes, with no newline translation.
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

MapInfo checked(std::string name, std::string text) {
    auto logger = log::get("server");
    ReadMap read = read_map(name, std::move(text));
    for (const std::string& warning : read.warnings) logger->warn("{}.map: {}", name, warning);
    // Clients refuse a negative place, and place sounds with 32-bit coordinates.
    const Cell spawn = read.map.spawn;
    if (spawn.x < 0 || spawn.y < 0 || spawn.x > kMaxCell || spawn.y > kMaxCell) {
        logger->warn("{}.map: the spawn point {} {} is outside the map; players start at 0 0", name,
                     spawn.x, spawn.y);
        // An out-of-range spawn becomes Cell{}, which the warning reports as 0 0.
        read.map.spawn = Cell{};
    }
    // A mismatch only warns. The file name stays the key players use.
    if (read.map.declared_name && *read.map.declared_name != name) {
        logger->warn("{}.map names itself \"{}\"; players know it as \"{}\"", name,
                     *read.map.declared_name, name);
    }
    return std::move(read.map);
}

}  // namespace

Result<World> World::from_texts(const std::map<std::string, std::string>& texts) {
    World world;
    for (const auto& [name, text] : texts) {
        // Unlike load, which skips bad names with a warning, this fails the whole world.
        if (!is_map_name(name)) return fail("\"" + name + "\" is not a usable map name");
        world.maps_.emplace(name, checked(name, text));
    }
    // Callers passing texts directly get this check, which start() relies on when it dereferences
    // find.
    if (world.find(kStartMap) == nullptr) return fail("the world has no main map");
    return world;
}

Result<World> World::load(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return fail("cannot read the world folder " + folder.string() + ": " + error.message());
    std::map<std::string, std::string> texts;
    for (const fs::directory_entry& entry : entries) {
        if (entry.path().extension() != ".map" || !entry.is_regular_file(error)) continue;
        const std::string name = entry.path().stem().string();
        if (!is_map_name(name)) {
            log::get("server")->warn("Skipping {}: map names use only letters, digits, _ and -",
                                     entry.path().string());
            continue;
        }
        // One unreadable map file fails the whole load.
        TRY_ASSIGN(texts[name], read_text(entry.path()));
    }
    // This is checked here as well as in from_texts so the error names the folder.
    if (!texts.contains(kStartMap))
        return fail("the world folder " + folder.string() + " has no main.map");
    TRY_ASSIGN(World world, from_texts(texts));
    log::get("server")->info("World {}: {} maps", folder.string(), world.size());
    return world;
}

const MapInfo* World::find(std::string_view name) const {
    // The std::less<> comparator lets a string_view be looked up without building a std::string.
    auto it = maps_.find(name);
    return it == maps_.end() ? nullptr : &it->second;
}

}  // namespace corvalith::server
