// The run loop of an interactive front end: calls `frame` once a frame
// until it answers false. On the desktop that is a plain loop (the frame
// paces itself); in the browser the page's frame callback calls it, and
// this returns at once into the browser, never to come back.
#pragma once

#include <functional>
#include <string>

namespace kudak {

void RunFrames(std::function<bool()> frame);
// Told after the first frame of each scene shown with every picture of it
// drawn: the page marks the moment for its timings and tests with
// performance.mark ("kudak-complete-frame" the first time, then
// "kudak-complete-frame <scene>" for each); nothing on the desktop.
void SceneFrameComplete(const std::string& scene);

}  // namespace kudak
