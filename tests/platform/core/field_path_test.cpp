/*
 * Resolves text paths to fields of a small live world and compares the formatted values. A path
 * names either a component type alone, which finds the first one in the scene, or an object by its
 * slash-separated place in the hierarchy, followed by a field of the object or of one of its
 * components.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/field_path.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"
#include "support/case_name.h"
#include "support/test_world.h"

namespace kudak {
namespace {

// Two pictures; the first sprite of the scene is A's, so reaching B's
// takes its object's path.
class FieldPaths : public ::testing::Test {
 protected:
  // The sorting orders differ, 1 for A and 7 for B, so the value read shows which sprite a path
  // reached.
  FieldPaths() {
    Object& a = world.CreateObject("A");
    a.AddComponent<SpriteRenderer>().sortingOrder = 1;
    Object& holder = world.CreateObject("Holder");
    Object& b = world.CreateObject("B", &holder);
    b.SetLocalPosition({2, 3, 0});
    b.AddComponent<SpriteRenderer>().sortingOrder = 7;
    world.Step();
  }
  // Returns an empty string for a path that does not resolve; error, if given, receives the
  // resolver's message, which is empty on success.
  std::string Read(const std::string& path, std::string* error = nullptr) {
    FieldPathResult r = ResolveFieldPath(world, path);
    if (error) *error = r.error;
    return r.value ? FormatField(*r.value) : "";
  }
  test::TestWorld world;
};

struct PathCase {
  const char* path;
  const char* value;  // empty: does not resolve
};

class FieldPathRead : public FieldPaths, public ::testing::WithParamInterface<PathCase> {};

TEST_P(FieldPathRead, ReachesTheNamedObjectsOwnComponent) {
  std::string error;
  EXPECT_EQ(Read(GetParam().path, &error), GetParam().value) << error;
  // Exactly one of value and error may be filled: a failure must explain itself and a success must
  // stay quiet.
  EXPECT_EQ(error.empty(), std::string(GetParam().value) != "") << error;
}

// Paths hold characters that GoogleTest does not accept in test names, so CaseName derives the
// name from the path.
INSTANTIATE_TEST_SUITE_P(
    Paths, FieldPathRead,
    ::testing::Values(PathCase{"@SpriteRenderer.sortingOrder", "1"},
                      PathCase{"@/Holder/B.SpriteRenderer.sortingOrder", "7"},
                      PathCase{"@/A.SpriteRenderer.sortingOrder", "1"},
                      PathCase{"@/Holder/B.localPosition", "2,3,0"},
                      PathCase{"@/Holder/B.SpriteRenderer", ""},        // a component is no value
                      PathCase{"@/Holder/B.Camera.orthographicSize", ""},  // no such component there
                      PathCase{"@/Holder/Gone.SpriteRenderer.sortingOrder", ""},
                      PathCase{"@/Holder/B", ""}),
    [](const ::testing::TestParamInfo<PathCase>& c) { return test::CaseName(c.param.path); });

}  // namespace
}  // namespace kudak
