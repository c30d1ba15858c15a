// An spdlog sink that keeps every record in memory, in the spirit of spdlog's test sink.
#pragma once

#include <spdlog/sinks/base_sink.h>

#include <mutex>
#include <string>
#include <vector>

namespace corvalith::testing {

// base_sink takes its own mutex_ around sink_it_ and flush_, so those need no locking here; the
// accessors lock the same mutex_ themselves.
class RecordingLogSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    struct Record {
        spdlog::level::level_enum level;
        std::string logger;
        std::string text;
    };

    // Hands back a copy taken under the lock, so a test can read it while logging goes on.
    std::vector<Record> records() {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::size_t count(spdlog::level::level_enum level) {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& record : records_) n += record.level == level ? 1 : 0;
        return n;
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The logger name and payload are views, so they are copied into strings to outlive the
        // call.
        records_.push_back({msg.level, std::string(msg.logger_name.begin(), msg.logger_name.end()),
                            std::string(msg.payload.begin(), msg.payload.end())});
    }
    // Nothing is buffered, so there is nothing to flush.
    void flush_() override {}

  private:
    std::vector<Record> records_;
};

}  // namespace corvalith::testing
