// The browser build's files, served from the back end's own origin: the
// page, the game (script, wasm, content), each with its type and the
// cross-origin isolation headers the game's threads need, gzipped for a
// client that accepts it. Only files directly under the folder are
// served; "/" is its index.html. Registered after the services' routes,
// so a service's address is never taken for a file.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

namespace kudak::server {

// The Content-Type for a file name by its extension; octet-stream when unknown.
std::string_view WebFileType(std::string_view name);

void InstallWebFiles(httplib::Server& server, const std::string& root);

}  // namespace kudak::server
