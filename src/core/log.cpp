/*
 * Keeps one process-wide registry of named loggers and the sinks they share, guarded by one mutex.
 * get makes a logger on first request, seeding a standard error sink when there is none;
 * configure, add_sink and remove_sink edit the shared list and copy it into every existing logger,
 * so loggers made earlier follow each change. Records read as our level name, a dash and the
 * message.
 */
#include "core/log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace corvalith::log {
namespace {

// "%L" would give spdlog's own one-letter names; this flag gives ours.
class LevelFlag final : public spdlog::custom_flag_formatter {
  public:
    void format(const spdlog::details::log_msg& msg, const std::tm&,
                spdlog::memory_buf_t& dest) override {
        std::string_view name = level_name(msg.level);
        dest.append(name.data(), name.data() + name.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override {
        return std::make_unique<LevelFlag>();
    }
};

std::unique_ptr<spdlog::formatter> make_formatter() {
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    // The custom '*' flag stands for LevelFlag, so a warning reads "WARN - message".
    formatter->add_flag<LevelFlag>('*').set_pattern("%* - %v");
    return formatter;
}

struct Registry {
    std::mutex mutex;
    std::vector<spdlog::sink_ptr> sinks;
    std::vector<std::shared_ptr<spdlog::logger>> loggers;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

spdlog::sink_ptr make_stderr_sink() {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sink->set_level(spdlog::level::info);
    sink->set_formatter(make_formatter());
    return sink;
}

void apply_sinks(Registry& r) {
    // Each logger holds its own copy of the list; later edits reach it only through this call,
    // under the registry lock.
    for (auto& logger : r.loggers) logger->sinks() = r.sinks;
}

}  // namespace

const char* level_name(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
            return "TRACE";
        case spdlog::level::debug:
            return "DEBUG";
        case spdlog::level::info:
            return "INFO";
        case spdlog::level::warn:
            return "WARN";
        case spdlog::level::err:
            return "ERROR";
        // Critical shares ERROR, so the layout has five level names.
        case spdlog::level::critical:
            return "ERROR";
        default:
            return "OFF";
    }
}

std::shared_ptr<spdlog::logger> get(const std::string& module) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const std::string name = "corvalith::" + module;
    // Linear search under the lock: asking twice for one module returns the same logger.
    for (auto& logger : r.loggers) {
        if (logger->name() == name) return logger;
    }
    if (r.sinks.empty()) r.sinks.push_back(make_stderr_sink());
    auto logger = std::make_shared<spdlog::logger>(name, r.sinks.begin(), r.sinks.end());
    // The logger passes everything; each sink's own level filters (info for standard error, trace
    // for the file), and every record is flushed at once.
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::trace);
    r.loggers.push_back(logger);
    return logger;
}

Result<> configure(const std::filesystem::path& log_file) {
    std::error_code ec;
    // An error creating the folder is dropped; a folder that still does not exist then shows up as
    // the sink's open failure below.
    if (log_file.has_parent_path()) std::filesystem::create_directories(log_file.parent_path(), ec);
    spdlog::sink_ptr file_sink;
    try {
        file_sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(log_file.string(), false);
    } catch (const spdlog::spdlog_ex& e) {
        return fail(std::string("Could not open the log file: ") + e.what());
    }
    file_sink->set_level(spdlog::level::trace);
    file_sink->set_formatter(make_formatter());
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Replaces the whole list, including any sink added earlier with add_sink.
    r.sinks = {file_sink, make_stderr_sink()};
    apply_sinks(r);
    return ok();
}

void flush() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& logger : r.loggers) logger->flush();
}

void add_sink(std::shared_ptr<spdlog::sinks::sink> sink) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The standard error sink goes in first, so adding a sink never leaves loggers without it.
    if (r.sinks.empty()) r.sinks.push_back(make_stderr_sink());
    r.sinks.push_back(std::move(sink));
    apply_sinks(r);
}

void remove_sink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.sinks, sink);
    apply_sinks(r);
}

}  // namespace corvalith::log
