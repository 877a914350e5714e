/*
 * Runs a local server with `--web` pointing at a folder made for the test and fetches from it over
 * HTTP through a World's client. A table test checks how file names map to content types without a
 * server. Fetch turns one URL into a plain Answer, on which the serving test checks status, body,
 * type and the two isolation headers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "local_server.h"
#include "platform/core/world.h"
#include "platform/io/http.h"
#include "web_files.h"

namespace kudak::testing {
namespace {

struct TypeCase {
  const char* name;
  const char* type;
};

// README has no extension and gets the raw-bytes type, the same one `.data` gets.
TEST(WebFiles, EachOfTheGamesFilesGoesWithItsType) {
  const TypeCase cases[] = {
      {"index.html", "text/html; charset=utf-8"}, {"kudak.js", "text/javascript; charset=utf-8"},
      {"kudak.wasm", "application/wasm"},         {"kudak.data", "application/octet-stream"},
      {"manifest.webmanifest", "application/manifest+json"}, {"icon.png", "image/png"},
      {"README", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(server::WebFileType(c.name), c.type) << c.name;
}

void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

struct Answer {
  int status;
  std::string body, type, opener, embedder;
};

// Steps the world until the request is done. The answer holds its own strings, filled before
// Release, so it outlives the request.
Answer Fetch(World& world, const std::string& url) {
  HttpRequest r = world.System<Http>().Get(url);
  EXPECT_TRUE(StepUntilDone(r));
  Answer a{r.status(), r.text(), r.header("Content-Type"), r.header("Cross-Origin-Opener-Policy"),
           r.header("Cross-Origin-Embedder-Policy")};
  r.Release();
  return a;
}

// The page and the game come from the back end's own origin, isolated
// (the game's threads need it), and nothing beside the folder's own files.
TEST(WebFiles, ServesTheBrowserBuildIsolatedAndOnlyItsOwnFiles) {
  TempDir web;
  // The site is a subfolder, so outside.txt can lie beside it and still be removed with the
  // temporary folder.
  const std::filesystem::path dir = std::filesystem::path(web.path()) / "site";
  std::filesystem::create_directories(dir);
  Write(dir / "index.html", "<!doctype html>page");
  Write(dir / "kudak.wasm", "\0asm");
  std::filesystem::create_directories(dir / "inner");
  Write(dir / "inner" / "x.js", "inner");
  Write(dir / ".hidden", "hidden");
  Write(dir.parent_path() / "outside.txt", "secret");

  LocalServer server({"{}", {"--web", dir.string()}});
  ASSERT_TRUE(server.running()) << server.Log();
  World world;

  Answer page = Fetch(world, server.Url("/"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<!doctype html>page");
  EXPECT_EQ(page.type, "text/html; charset=utf-8");
  EXPECT_EQ(page.opener, "same-origin");
  EXPECT_EQ(page.embedder, "require-corp");

  Answer wasm = Fetch(world, server.Url("/kudak.wasm"));
  EXPECT_EQ(wasm.status, 200);
  EXPECT_EQ(wasm.type, "application/wasm");
  EXPECT_EQ(wasm.opener, "same-origin");

  // The slash goes as %2F, so the `..` is not a path segment of its own until decoded. Refused
  // files get the same 404 as a missing one.
  for (const char* path : {"/inner/x.js", "/.hidden", "/..%2Foutside.txt", "/missing.js"})
    EXPECT_EQ(Fetch(world, server.Url(path)).status, 404) << path;
  // The services keep their addresses.
  Answer probe = Fetch(world, server.Url("/probe"));
  EXPECT_EQ(probe.status, 200);
  EXPECT_EQ(probe.body, "ok\n");
}

}  // namespace
}  // namespace kudak::testing
