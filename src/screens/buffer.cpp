/*
 * Keeps the message lists and a review position in each. BufferSet speaks incoming messages before
 * filing them, tracks the current buffer, and passes message moves and copying to that buffer.
 * Each MessageBuffer keeps its own position, so switching buffers returns to where the player left
 * each list.
 */
#include "screens/buffer.hpp"

#include "core/log.hpp"
#include "shell/context.hpp"

namespace corvalith {

Result<> MessageBuffer::next_message(Context& ctx) {
    // Stops at the end: with 3 messages at position 2, 2 + 1 >= 3, so nothing is said.
    if (messages_.empty() || position_ + 1 >= messages_.size()) return ok();
    ++position_;
    return speak_current(ctx);
}

Result<> MessageBuffer::previous_message(Context& ctx) {
    if (messages_.empty() || position_ == 0) return ok();
    --position_;
    return speak_current(ctx);
}

Result<> MessageBuffer::first_message(Context& ctx) {
    if (messages_.empty()) return ok();
    position_ = 0;
    return speak_current(ctx);
}

Result<> MessageBuffer::last_message(Context& ctx) {
    if (messages_.empty()) return ok();
    position_ = messages_.size() - 1;
    return speak_current(ctx);
}

std::string MessageBuffer::current_message() const {
    return position_ < messages_.size() ? messages_[position_] : std::string();
}

// Indexes without a check because every caller has already returned on an empty buffer.
Result<> MessageBuffer::speak_current(Context& ctx) const {
    return ctx.speech.speak(messages_[position_], Interrupt::Yes);
}

BufferSet::BufferSet() {
    buffers_.emplace_back("main");
}

Result<> BufferSet::add(const std::string& text, const std::string& name, Context& ctx) {
    // Queued, so a message that arrives while the player hears something else waits its turn.
    TRY(ctx.speech.speak(text, Interrupt::No));
    // Speech comes first, so a failure returns before anything is filed. The loop does not stop at
    // the first match, so every buffer with that name gets the text, including names added twice
    // through add_buffer.
    bool filed = false;
    for (MessageBuffer& buffer : buffers_) {
        if (buffer.name() != name) continue;
        buffer.append(text);
        filed = true;
    }
    if (!filed) {
        buffers_.emplace_back(name);
        buffers_.back().append(text);
    }
    // The constructor puts "main" first and nothing removes or reorders buffers, so every message
    // reaches it, even one already filed there above.
    buffers_.front().append(text);
    return ok();
}

void BufferSet::add_buffer(std::string name) {
    buffers_.emplace_back(std::move(name));
}

std::string BufferSet::announcement(const MessageBuffer& buffer, std::size_t index,
                                    std::size_t count) {
    // A buffer "main" with 3 messages, at index 0 of 2 buffers, gives "main, 3 items, 1 of 2".
    return buffer.name() + ", " + std::to_string(buffer.messages().size()) + " items, " +
           std::to_string(index + 1) + " of " + std::to_string(count);
}

Result<> BufferSet::speak_buffer(Context& ctx) {
    return ctx.speech.speak(announcement(buffers_[current_], current_, buffers_.size()),
                            Interrupt::No);
}

Result<> BufferSet::next_buffer(Context& ctx) {
    if (current_ + 1 >= buffers_.size()) return ok();
    ++current_;
    return speak_buffer(ctx);
}

Result<> BufferSet::previous_buffer(Context& ctx) {
    if (current_ == 0) return ok();
    --current_;
    return speak_buffer(ctx);
}

Result<> BufferSet::first_buffer(Context& ctx) {
    current_ = 0;
    return speak_buffer(ctx);
}

Result<> BufferSet::last_buffer(Context& ctx) {
    // buffers_ always holds "main", so size() - 1 is a valid index.
    current_ = buffers_.size() - 1;
    return speak_buffer(ctx);
}

Result<> BufferSet::copy_current(Context& ctx) {
    const MessageBuffer& buffer = buffers_[current_];
    // An empty buffer returns before the clipboard is touched, so whatever the player copied stays
    // there.
    if (buffer.messages().empty()) return ok();
    if (!ctx.clipboard || !ctx.clipboard->set_text(buffer.current_message())) {
        log::get("buffer")->debug("Could not copy: the clipboard cannot be written");
        return ok();
    }
    return ctx.speech.speak("Text copyed", Interrupt::Yes);
}

}  // namespace corvalith
