#!/usr/bin/env python3
"""The layer check fails a compile that reaches up a layer, however the
include is written, and passes one that reaches down.

    check_includes_test.py CHECKER COMPILER
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER, COMPILER = sys.argv[1], sys.argv[2]

WRONG_WAY = {
    "quoted": '#include "platform/ui/panel.h"\n',
    "spaces after the hash": '#  include   "platform/ui/panel.h"\n',
    "angle brackets": "#include <platform/ui/panel.h>\n",
    "relative to the file": '#include "../ui/panel.h"\n',
    "through a macro": '#define PANEL "platform/ui/panel.h"\n#include PANEL\n',
    "through a header of its own": '#include "platform/core/relay.h"\n',
    "another game": '#include "../animals/board.h"\n',
}


class LayerCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="kudak-layers-")
        self.root = os.path.join(self.dir.name, "src")
        files = {
            "platform/core/log.h": "int Log();\n",
            "platform/core/relay.h": '#include "platform/ui/panel.h"\n',
            "platform/ui/panel.h": '#include "platform/core/log.h"\nint Panel();\n',
            "games/animals/board.h": "int Board();\n",
        }
        for path, text in files.items():
            self.write(path, text)
        self.rules = os.path.join(self.dir.name, "layers.rules")
        with open(self.rules, "w") as f:
            f.write(f"root {self.root}\nlayer platform/core\nlayer platform/ui platform/core\n"
                    "layer games/animals platform/ui\nlayer games/shapes platform/ui\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
        return full

    def compile(self, path, text):
        source = self.write(path, text + "int main() { return 0; }\n")
        obj = os.path.join(self.dir.name, "out.o")
        run = subprocess.run([sys.executable, CHECKER, self.rules, "--", COMPILER, "-I", self.root, "-MD", "-MT", obj,
                              "-MF", obj + ".d", "-o", obj, "-c", source], capture_output=True, text=True)
        return run, obj

    def test_every_form_of_a_wrong_way_include_fails(self):
        for form, text in WRONG_WAY.items():
            with self.subTest(form=form):
                path = "games/shapes/game.cpp" if form == "another game" else "platform/core/input.cpp"
                run, obj = self.compile(path, text)
                self.assertNotEqual(run.returncode, 0, run.stderr)
                self.assertIn("may not use", run.stderr)
                self.assertFalse(os.path.exists(obj), "a refused compile leaves no object behind")

    def test_the_message_names_the_file_the_header_and_the_layers(self):
        run, _ = self.compile("platform/core/input.cpp", WRONG_WAY["quoted"])
        self.assertIn("platform/core/input.cpp: includes platform/ui/panel.h, of platform/ui, "
                      "which platform/core may not use", run.stderr)

    def test_includes_down_the_layers_and_of_its_own_pass(self):
        cases = {
            "platform/ui/button.cpp": '#include "platform/ui/panel.h"\n#include "../core/log.h"\n',
            "games/animals/game.cpp": '#include "games/animals/board.h"\n#include <platform/ui/panel.h>\n',
            "platform/core/world.cpp": '#include "platform/core/log.h"\n#include <vector>\n',
        }
        for path, text in cases.items():
            with self.subTest(path=path):
                run, obj = self.compile(path, text)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(os.path.exists(obj))

    def test_a_failed_compile_fails_as_it_is(self):
        run, _ = self.compile("platform/ui/broken.cpp", "this is not C++\n")
        self.assertNotEqual(run.returncode, 0)
        self.assertNotIn("may not use", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
