// The desktop front end's problems (a missing picture drawn every frame, a
// sound that will not decode, a font that will not open) are each worth one
// warning per process, not one a frame: the painter, the text rasteriser
// and the mixer share this one record of what was said.
#pragma once

#include <string>

namespace kudak::detail {

void WarnOnce(const std::string& message);

}  // namespace kudak::detail
