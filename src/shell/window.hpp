// The window that holds the keyboard focus, as the shell sees it: something the Context owns and
// releases last but one. Its platform (SDL) lives in platform/; only `app` knows the concrete type.
#pragma once

namespace corvalith {

class Window {
  public:
    virtual ~Window() = default;
};

}  // namespace corvalith
