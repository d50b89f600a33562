#!/usr/bin/env python3
"""The module graph checker on small trees: a sound tree passes, each fault fails and is named.

Usage: check_modules_test.py PATH_TO_CHECK_MODULES
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = None


def module(name, *depends):
    listed = " ".join(f"wakeline_{d}" for d in depends)
    return f"# a comment with wakeline_module(ignored)\nwakeline_module({name} DEPENDS {listed})\n"


# A small sound tree: game/low below game/high, both on engine/core.
SOUND = {
    "engine/core/CMakeLists.txt": module("engine_core"),
    "engine/core/object.h": "#pragma once\n",
    "game/low/CMakeLists.txt": module("game_low", "engine_core"),
    "game/low/low.h": '#include "engine/core/object.h"\n',
    "game/low/low_module.cpp": "void registerLowModule(EngineContext& context) {}\n",
    "game/high/CMakeLists.txt": module("game_high", "game_low"),
    "game/high/high.cpp": '#include "game/low/low.h"\n#include "engine/core/object.h"\n'
                          '#include <vector>\n#include "nlohmann/json.hpp"\n',
    "tests/game/low/low_test.cpp": '#include "game/high/high.h"\n',
}


class CheckModules(unittest.TestCase):
    def run_on(self, changes):
        files = dict(SOUND)
        files.update(changes)
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                if text is None:
                    continue
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as stream:
                    stream.write(text)
            result = subprocess.run([sys.executable, CHECKER, root], capture_output=True,
                                    text=True, check=False)
        return result.returncode, result.stderr

    def test_sound_tree_passes(self):
        code, errors = self.run_on({})
        self.assertEqual((code, errors), (0, ""))

    def test_each_fault_fails_and_names_its_cause(self):
        cases = [
            ("dependency cycle",
             {"game/low/CMakeLists.txt": module("game_low", "engine_core", "game_high")},
             ["module cycle: wakeline_game_high -> wakeline_game_low -> wakeline_game_high",
              "game/high/CMakeLists.txt", "game/low/CMakeLists.txt"]),
            ("include up the graph",
             {"game/low/low.cpp": '#include "engine/core/object.h"\n#include "game/high/high.h"\n'},
             ["game/low/low.cpp:2: includes game/high/high.h",
              "wakeline_game_high depends on wakeline_game_low: the include goes up the graph"]),
            ("include sideways",
             {"game/side/CMakeLists.txt": module("game_side", "engine_core"),
              "game/side/side.h": '#include "game/low/low.h"\n'},
             ["game/side/side.h:1: includes game/low/low.h",
              "wakeline_game_side does not depend on wakeline_game_low"]),
            ("include of a file of no module",
             {"game/low/low.cpp": '#include "tests/game/low/fixture.h"\n'},
             ["game/low/low.cpp:1: includes tests/game/low/fixture.h, which belongs to no module"]),
            ("two modules in one folder",
             {"game/low/CMakeLists.txt": module("game_low", "engine_core") +
              module("game_low_extra", "engine_core")},
             ["game/low/CMakeLists.txt: declares 2 modules"]),
            ("two registrations in one game folder",
             {"game/low/extra_module.cpp": "void registerExtraModule(EngineContext& c) {}\n"},
             ["game/low: registers through registerExtraModule, registerLowModule"]),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                code, errors = self.run_on(changes)
                self.assertEqual(code, 1, errors)
                for text in expected:
                    self.assertIn(text, errors)


if __name__ == "__main__":
    CHECKER = sys.argv.pop(1)
    unittest.main()
