// Message buffers: every message that arrives during a game is spoken once, queued behind what the
// player is hearing, and kept in named lists the player reviews later. The first buffer, "main",
// collects every message; each other buffer collects one category and appears when its category is
// first used. Messages are never removed.
//
// Review never wraps around: at either end of a list nothing happens and nothing is said. Buffer
// announcements are queued ("main, 3 items, 1 of 2"); message moves interrupt.
//
// Copying the current message (Control+C in the game) from a buffer without messages copies nothing
// and says nothing, so the player's clipboard is left alone; when the clipboard cannot be written
// nothing is said either.
//
// A BufferSet belongs to one game screen and lives as long as it. Event-loop thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace corvalith {

struct Context;

class MessageBuffer {
  public:
    explicit MessageBuffer(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::vector<std::string>& messages() const { return messages_; }
    std::size_t position() const { return position_; }
    void append(std::string text) { messages_.push_back(std::move(text)); }

    // Each speaks the message it lands on, interrupting; in an empty buffer nothing happens.
    Result<> next_message(Context& ctx);
    Result<> previous_message(Context& ctx);
    Result<> first_message(Context& ctx);
    Result<> last_message(Context& ctx);

    // The message at the review position; empty text when the buffer has none.
    std::string current_message() const;

  private:
    Result<> speak_current(Context& ctx) const;

    std::size_t position_ = 0;
    std::string name_;
    std::vector<std::string> messages_;
};

class BufferSet {
  public:
    // One buffer, "main".
    BufferSet();

    // Speaks `text` queued, then files it under `name` (creating that buffer at the end of the list
    // on first use) and in the first buffer. A message filed under "main" lands there twice. When
    // speech fails nothing is filed.
    Result<> add(const std::string& text, const std::string& name, Context& ctx);
    // Appends an empty buffer without announcing it (the game screen adds "chat" this way).
    void add_buffer(std::string name);

    // "<name>, <count> items, <index> of <buffers>", queued.
    Result<> speak_buffer(Context& ctx);
    Result<> next_buffer(Context& ctx);
    Result<> previous_buffer(Context& ctx);
    Result<> first_buffer(Context& ctx);
    Result<> last_buffer(Context& ctx);

    // The message moves and copy act on the current buffer.
    Result<> next_message(Context& ctx) { return current_buffer().next_message(ctx); }
    Result<> previous_message(Context& ctx) { return current_buffer().previous_message(ctx); }
    Result<> first_message(Context& ctx) { return current_buffer().first_message(ctx); }
    Result<> last_message(Context& ctx) { return current_buffer().last_message(ctx); }
    std::string current_message() const { return buffers_[current_].current_message(); }
    // Puts the current message on the clipboard and says "Text copyed", interrupting.
    Result<> copy_current(Context& ctx);

    std::size_t current() const { return current_; }
    const std::vector<MessageBuffer>& buffers() const { return buffers_; }
    MessageBuffer& current_buffer() { return buffers_[current_]; }

    static std::string announcement(const MessageBuffer& buffer, std::size_t index,
                                    std::size_t count);

  private:
    std::size_t current_ = 0;
    std::vector<MessageBuffer> buffers_;  // never empty
};

}  // namespace corvalith
