// Records what every "corvalith::" logger writes while the object lives (tests assert on warnings).
#pragma once

#include <memory>
#include <vector>

#include "support/recording_log_sink.hpp"

namespace corvalith::testing {

using LogRecord = RecordingLogSink::Record;

class RecordedLog {
  public:
    RecordedLog();
    ~RecordedLog();
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;

    std::vector<LogRecord> records() const { return sink_->records(); }

  private:
    std::shared_ptr<RecordingLogSink> sink_;
};

}  // namespace corvalith::testing
