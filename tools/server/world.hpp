// The world: every map of a world folder, one NAME.map file per map, read once at start-up.
// Players start on the map named "main".
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "server/map_info.hpp"

namespace corvalith::server {

inline constexpr const char* kStartMap = "main";

class World {
  public:
    // Reads every "*.map" file of the folder. Fails when the folder cannot be read, when it has no
    // main.map, or when a map file cannot be read. Lines the server cannot use are logged.
    static Result<World> load(const std::filesystem::path& folder);

    // A world from texts already in memory (name -> map text), for tests and tools.
    static Result<World> from_texts(const std::map<std::string, std::string>& texts);

    const MapInfo* find(std::string_view name) const;
    const MapInfo& start() const { return *find(kStartMap); }
    std::size_t size() const { return maps_.size(); }

  private:
    std::map<std::string, MapInfo, std::less<>> maps_;
};

}  // namespace corvalith::server
