// Two-valued switches that call sites name instead of passing a bare bool.
#pragma once

namespace corvalith {

// Speech: Yes cancels what is being said and queued, then speaks; No queues behind it.
enum class Interrupt { No, Yes };

// Sounds: Yes plays on until released; No plays once to its end.
enum class Looping { No, Yes };

}  // namespace corvalith
