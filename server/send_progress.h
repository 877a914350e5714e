// A send deadline counted from the last byte a client took, not from the
// last time its socket had room: Linux reports room only once a third of a
// large send buffer has drained, which on a slow link takes longer than any
// sensible deadline though bytes flow all the while.
#pragma once

#include <cstdint>

namespace kudak::server {

// Bytes sent on the socket that the peer has not acknowledged yet.
int64_t UnacknowledgedBytes(int fd);

// Waits until the socket can take more; false once the peer has taken no
// byte for `stallMs` (or the connection broke).
bool WaitForRoom(int fd, int stallMs);

}  // namespace kudak::server
