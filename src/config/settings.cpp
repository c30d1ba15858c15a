/*
 * Keeps a map of text settings in memory and stores it in one file sealed with PayloadSealer. load
 * removes leftovers of interrupted saves, reads the file, opens the token, checks the text for
 * UTF-8 and parses it into the map. save serialises the map, seals it and replaces the file with
 * replace_file. get, set, remove and contains touch only the map, so changes reach the disk only
 * through save. Without a file, load and save do nothing.
 */
#include "config/settings.hpp"

#include <system_error>

#include "config/atomic_file.hpp"
#include "config/settings_json.hpp"
#include "core/file.hpp"
#include "core/known_folders.hpp"
#include "core/utf8.hpp"

namespace corvalith::config {

namespace fs = std::filesystem;

Settings::Settings(dm::PayloadSealer cipher, std::optional<std::filesystem::path> file)
    : cipher_(std::move(cipher)), file_(std::move(file)) {}

Result<Settings> Settings::create(std::string_view key_text,
                                  std::optional<std::filesystem::path> file) {
    auto cipher = dm::PayloadSealer::create(key_text);
    // Adds context to the cipher's error without putting the key text in the message.
    if (!cipher) return fail(Error("settings key", cipher.error()));
    return Settings(std::move(*cipher), std::move(file));
}

std::optional<std::filesystem::path> Settings::default_path() {
    std::optional<fs::path> folder = settings_folder();
    // With no settings folder there is no default path.
    if (!folder) return std::nullopt;
    return *folder / "settings.dat";
}

Result<> Settings::load() {
    if (!file_) return ok();
    const std::string where = "settings file " + file_->string();
    // A save that was cut short (the process killed) left its temporary file; nothing reads it.
    remove_stale_temporaries(*file_);
    // No file yet (or none we can see) is the first run: start with no settings.
    std::error_code error;
    // An error while checking counts as an absent file.
    if (!fs::exists(*file_, error) || error) return ok();
    auto read = read_file_if_present(*file_, kTextFileLimit);
    if (!read) return fail("cannot read " + where + ": " + read.error().message());
    // The file vanished between the check and the read, which is treated like a first run.
    if (!*read) return ok();
    const std::string& token = **read;

    auto plaintext = cipher_.open(token);
    if (!plaintext) {
        // A token stamped ahead of the clock gets its own message, since it is expected to open
        // later; every other failure is reported as damage or a different key.
        if (cipher_.stamped_ahead(token)) {
            return fail(where +
                        " was saved at a later time than the clock shows now (has the clock been "
                        "put back?); it opens once the clock has passed that time");
        }
        return fail(where +
                    " cannot be opened with the settings key (damaged, or sealed with "
                    "another key)");
    }
    // Views the opened bytes as text without copying them, which holds while plaintext lives.
    const std::string_view json(reinterpret_cast<const char*>(plaintext->data()),
                                plaintext->size());
    if (!is_valid_utf8(json)) return fail(where + " holds text that is not UTF-8");
    auto map = parse_settings(json);
    if (!map) return fail(Error(where + " holds no settings object", map.error()));
    // The map is replaced only after every check passed, so a failed load leaves the earlier
    // settings in place.
    map_ = std::move(*map);
    return ok();
}

Result<> Settings::save() const {
    if (!file_) return ok();
    const fs::path folder = file_->parent_path();
    std::error_code error;
    // A bare file name has an empty parent, meaning the working folder, so there is nothing to
    // create.
    if (!folder.empty()) fs::create_directories(folder, error);
    if (error) return fail("cannot create folder " + folder.string() + ": " + error.message());
    // Uses the default Readers::Owner, so the file is written with mode 0600.
    const auto saved = replace_file(*file_, cipher_.seal(serialise_settings(map_)));
    if (!saved) return fail(Error("cannot save the settings", saved.error()));
    return ok();
}

std::optional<std::string> Settings::get(const std::string& key) const {
    const auto found = map_.find(key);
    if (found == map_.end()) return std::nullopt;
    return found->second;
}

void Settings::set(const std::string& key, std::string value) {
    // Inserts the key or overwrites its value.
    map_[key] = std::move(value);
}

void Settings::remove(const std::string& key) {
    map_.erase(key);
}

bool Settings::contains(const std::string& key) const {
    return map_.contains(key);
}

}  // namespace corvalith::config
