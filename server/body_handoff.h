// How a route passes a file body on to the front's sender instead of
// writing it on its worker (front.h): called from the body's first write,
// once the answer's head is out.
#pragma once

#include <cstdint>

namespace kudak::server {

// True when the front took the body: `length` bytes of `file` (which the
// call duplicates) from `offset`. False on a thread that answers no fronted
// connection (the TLS server's); the caller then writes the body itself.
bool PassBodyOn(int file, int64_t offset, int64_t length);

}  // namespace kudak::server
