// The run loop of an interactive front end: calls `frame` once a frame
// until it answers false. On the desktop that is a plain loop (the frame
// paces itself); in the browser the page's frame callback calls it, and
// this returns at once into the browser, never to come back.
#pragma once

#include <functional>

namespace kudak {

void RunFrames(std::function<bool()> frame);

}  // namespace kudak
