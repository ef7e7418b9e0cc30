#pragma once

#include <string_view>

#include "Composer.h"

namespace fen::soundsynth {

// The song written for a music resource path; nullptr when there is none.
const Song* FindSong(std::string_view path);

}  // namespace fen::soundsynth
