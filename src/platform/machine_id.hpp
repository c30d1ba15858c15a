// The machine identifier on Linux: the text of /etc/machine-id, else of /var/lib/dbus/machine-id
// (the same 32 hexadecimal digits on systemd machines), and the development-run marker.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace corvalith::platform {

// The first of `files` that holds a non-empty identifier, without its line end. Fails with
// "Could not read the machine identifier" when none does.
Result<std::string> read_machine_id(const std::vector<std::filesystem::path>& files);

// read_machine_id over /etc/machine-id and /var/lib/dbus/machine-id.
Result<std::string> read_machine_id();

// Whether the environment carries CORVALITH_DEV (set to anything, even empty).
bool development_run();

}  // namespace corvalith::platform
