/*
 * Adds a recording sink to the log for the object's lifetime, then removes it.
 */
#include "support/recorded_log.hpp"

#include "core/log.hpp"

namespace corvalith::testing {

RecordedLog::RecordedLog() : sink_(std::make_shared<RecordingLogSink>()) {
    log::add_sink(sink_);
}

RecordedLog::~RecordedLog() {
    log::remove_sink(sink_);
}

}  // namespace corvalith::testing
