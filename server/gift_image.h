// The score board's gift picture: a bright wrapped present drawn in code
// and encoded as PNG once at start-up, so the server needs no asset files.
#pragma once

#include <string>

namespace kudak::server {

std::string GiftPicturePng();

}  // namespace kudak::server
