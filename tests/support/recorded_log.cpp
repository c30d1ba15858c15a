#include "support/recorded_log.hpp"

#include "core/log.hpp"

namespace corvalith::testing {

class RecordedLog::Sink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<LogRecord> records() {
        std::lock_guard lock(mutex_);
        return records_;
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        records_.push_back({msg.level, std::string(msg.logger_name.begin(), msg.logger_name.end()),
                            std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}

  private:
    std::vector<LogRecord> records_;
};

RecordedLog::RecordedLog() : sink_(std::make_shared<Sink>()) {
    log::add_sink(sink_);
}

RecordedLog::~RecordedLog() {
    log::remove_sink(sink_);
}

std::vector<LogRecord> RecordedLog::records() const {
    return sink_->records();
}

}  // namespace corvalith::testing
