// Records what every "corvalith::" logger writes while the object lives (tests assert on warnings).
#pragma once

#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvalith::testing {

struct LogRecord {
    spdlog::level::level_enum level;
    std::string logger;
    std::string message;
};

class RecordedLog {
  public:
    RecordedLog();
    ~RecordedLog();
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;

    std::vector<LogRecord> records() const;

  private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace corvalith::testing
