// Logging: one logger per module, named "corvalith::<module>", all writing to the same sinks. Until
// start-up configures the sinks, loggers write to the standard error stream only.
//
// Thread-safe: spdlog's multi-threaded sinks take care of locking.
#pragma once

#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/result.hpp"

namespace corvalith::log {

// The logger "corvalith::<module>", created on first use with the configured sinks.
std::shared_ptr<spdlog::logger> get(const std::string& module);

// Installs the two sinks: the log file (layout "{l} - {m}\n", level trace, opened for appending and
// created with its folder when missing) and the standard error stream (level info). Every logger
// made before or after uses them.
Result<> configure(const std::filesystem::path& log_file);

// Writes out what every logger's sinks hold (the log file and the standard error stream). Takes
// only our registry's and the sinks' own locks, which no thread keeps for longer than one record.
void flush();

// Adds a sink to every logger (tests record warnings with it).
void add_sink(std::shared_ptr<spdlog::sinks::sink> sink);
void remove_sink(const std::shared_ptr<spdlog::sinks::sink>& sink);

// The level names of our layout: TRACE, DEBUG, INFO, WARN, ERROR.
const char* level_name(spdlog::level::level_enum level);

}  // namespace corvalith::log
