// The clipboard as the screens see it. A clipboard that holds no text, or cannot be read or
// written, answers nullopt / false; screens then change nothing.
#pragma once

#include <optional>
#include <string>

namespace corvalith {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> get_text() = 0;
    virtual bool set_text(const std::string& text) = 0;
};

}  // namespace corvalith
