// Where corvalith-bank finds the sound-bank key: CORVALITH_SOUND_BANK_KEY, else "sound_bank_key"
// in the deployment file (CORVALITH_CONFIG, default ./corvalith.json). Errors name the value and
// the file, never the key itself.
#pragma once

#include <string>

#include "core/result.hpp"

namespace corvalith::bank {

Result<std::string> find_sound_bank_key();

}  // namespace corvalith::bank
