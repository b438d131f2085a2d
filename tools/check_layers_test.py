#!/usr/bin/env python3
"""Tests of the include check: each forbidden kind of include, written into a
small tree of its own, is reported; the includes the table allows are not;
and the real tree keeps the rules."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Headers every fixture tree holds, so that quoted includes resolve.
HEADERS = [
    "platform/Files.h", "base/HtmlLog.h", "engine/kes.h", "engine/KES_Impl.h",
    "engine/impl/InputState.h", "timer/Timer.h", "framework/Engine.h", "app/Application.h",
    "game/application/GameApp.h", "program/Main.h", "framework/script/ScriptCalls.h", "tests/support/test_support.h", "tools/movie/MovieWriter.h",
    "game/base/GameServices.h", "game/hint/HintAssistant.h", "game/level/LevelScreen.h",
]

# file, include line, what the report names ("" = allowed).
CASES = [
    # A layer includes a higher one.
    ("platform/Window.cpp", '#include "engine/kes.h"', "layer platform includes engine/kes.h"),
    ("base/Log.cpp", '#include "engine/kes.h"', "layer base includes"),
    ("engine/Sprite.cpp", '#include "framework/Engine.h"', "layer engine includes"),
    ("timer/Action.cpp", '#include "framework/Engine.h"', "layer timer includes"),
    ("framework/Entity.h", '#include "app/Application.h"', "layer framework includes"),
    ("app/Console.cpp", '#include "game/application/GameApp.h"', "layer app includes"),
    ("game/application/GameApp.cpp", '#include "program/Main.h"', "layer game includes"),
    ("program/main.cpp", '#include "tests/support/test_support.h"', "layer program includes"),
    ("game/application/Program.cpp", '#include "support/test_support.h"', "layer game includes tests/support"),
    # The game's base knows the application only through its services, and
    # the hint knows the level only through the interfaces it implements.
    ("game/base/Profile.cpp", '#include "game/application/GameApp.h"',
     "layer game base includes game/application/GameApp.h of layer game"),
    ("game/hint/HintDialog.cpp", '#include "game/level/LevelScreen.h"',
     "layer game hint includes game/level/LevelScreen.h of layer game level"),
    ("engine/Font.cpp", '#include "../framework/Engine.h"', "layer engine includes framework/Engine.h"),
    # SDL or OpenGL above the platform.
    ("engine/KeyMap.h", "#include <SDL_keyboard.h>", "SDL header"),
    ("engine/kesSprite.cpp", "#include <SDL.h>", "SDL header"),
    # The engine's window procedure, input and frame loop take the platform's
    # events, not SDL's.
    ("engine/KES_System.cpp", "#include <SDL.h>", "SDL header"),
    ("engine/KES_Window.cpp", "#include <SDL.h>", "SDL header"),
    ("engine/KES_Input.cpp", "#include <SDL_events.h>", "SDL header"),
    ("framework/Cursor.cpp", "#include <SDL2/SDL_mouse.h>", "SDL header"),
    ("game/menu/MenuScreen.cpp", "#include <SDL.h>", "SDL header"),
    ("engine/KES_Gfx.cpp", "#include <epoxy/gl.h>", "OpenGL header"),
    ("app/RenderContext.cpp", "#include <GL/gl.h>", "OpenGL header"),
    ("tests/engine/DrawTest.cpp", "#include <epoxy/gl.h>", "OpenGL header"),
    ("fuzz/fuzz_window.cpp", "#include <SDL.h>", "SDL header"),
    # The engine's implementation headers outside the engine.
    ("framework/Engine.cpp", '#include "engine/KES_Impl.h"', "implementation header"),
    ("app/Application.cpp", '#include "engine/KES_Impl.h"', "implementation header"),
    ("game/base/GameManager.cpp", '#include "engine/impl/InputState.h"', "implementation header"),
    ("tests/framework/SpriteTest.cpp", '#include "engine/KES_Impl.h"', "implementation header"),
    ("tests/support/HeadlessEngineFixture.h", '#include "engine/KES_Impl.h"', "implementation header"),
    ("tests/support/Other.cpp", '#include "../../engine/KES_Impl.h"', "implementation header"),
    # What the table allows.
    ("platform/Window.cpp", "#include <SDL.h>", ""),
    ("platform/GLDevice.cpp", "#include <epoxy/gl.h>", ""),
    ("engine/KES_Gfx.cpp", '#include "engine/KES_Impl.h"', ""),
    ("engine/kesFont.cpp", '#include "base/HtmlLog.h"', ""),
    ("timer/Timer.cpp", '#include "base/HtmlLog.h"', ""),
    ("game/level/LevelScreen.h", '#include "game/hint/HintAssistant.h"', ""),
    ("game/application/GameApp.h", '#include "game/base/GameServices.h"', ""),
    ("framework/Engine.cpp", '#include "timer/Timer.h"', ""),
    ("game/application/GameApp.cpp", '#include "app/Application.h"', ""),
    ("program/main.cpp", '#include "game/application/GameApp.h"', ""),
    ("tests/engine/InputTest.cpp", '#include "engine/impl/InputState.h"', ""),
    ("tests/support/EngineAccess.cpp", '#include "engine/KES_Impl.h"', ""),
    ("tests/app/ConsoleTest.cpp", "#include <SDL.h>", ""),
    ("tests/framework/MovieTest.cpp", '#include "tools/movie/MovieWriter.h"', ""),
    ("bench/bench_sprites_gl.cpp", "#include <epoxy/gl.h>", ""),
    ("app/ConsoleScript.cpp", "#include <luabind/luabind.hpp>", ""),
    ("framework/script/ScriptManager.cpp", "#include <lua.hpp>", ""),
    ("game/screens/ScriptedScreenClass.h", "#include <luabind/class.hpp>", ""),
    ("game/menu/MenuScreenScript.cpp", '#include "framework/script/ScriptCalls.h"', ""),
    ("tests/framework/ScriptTest.cpp", '#include "framework/script/ScriptCalls.h"', ""),
    # Script glue outside the glue files: luabind's templates and the host's
    # call templates belong to `*Script.cpp` files.
    ("app/Console.cpp", "#include <luabind/luabind.hpp>", "script glue <luabind/luabind.hpp>"),
    ("game/menu/MenuScreen.cpp", '#include "framework/script/ScriptCalls.h"', "script glue"),
    ("game/level/LevelScreen.h", "#include <lua.h>", "script glue"),
    ("framework/Entity.cpp", "#include <luabind/object.hpp>", "script glue"),
    ("game/menu/Script.h", '#include "framework/script/ScriptCalls.h"', "script glue"),
]


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        for header in HEADERS:
            self.write(header, "#pragma once\n")

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def test_each_case_is_reported_or_allowed(self):
        for path, line, expected in CASES:
            with self.subTest(file=path, include=line):
                problems = check_layers.check_file(self.root, path, ["// fixture", line])
                if expected:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(path + ":2: ", problems[0])
                    self.assertIn(expected, problems[0])
                else:
                    self.assertEqual(problems, [])

    def test_a_tree_with_a_forbidden_include_fails_and_names_it(self):
        self.write("engine/kesSprite.cpp", '#include "engine/kes.h"\n#include "app/Application.h"\n')
        # Fixture files are data, not code of a layer.
        self.write("tests/fixtures/layers/Ignored.cpp", '#include "engine/KES_Impl.h"\n')
        problems = check_layers.check_tree(self.root)
        self.assertEqual(problems, ["engine/kesSprite.cpp:2: layer engine includes app/Application.h of layer app"])
        with contextlib.redirect_stdout(io.StringIO()) as out:
            self.assertEqual(check_layers.main(["check_layers.py", self.root]), 1)
        self.assertIn("engine/kesSprite.cpp:2:", out.getvalue())

    def test_what_a_header_brings_in_counts_where_it_is_included(self):
        self.write("platform/Window.h", "#pragma once\n#include <SDL_video.h>\n")
        self.write("engine/Window.h", '#pragma once\n#include "platform/Window.h"\n')
        self.write("engine/kesGfx.h", '#pragma once\n#include <GL/gl.h>\n')
        self.write("tests/engine/Fixture.h", '#pragma once\n#include "engine/KES_Impl.h"\n')
        cases = [
            ("app/Window.cpp", '#include "engine/Window.h"', "engine/Window.h reaches an SDL header through platform/Window.h"),
            ("framework/Draw.cpp", '#include "engine/kesGfx.h"', "reaches an OpenGL header through engine/kesGfx.h"),
            ("tests/framework/DrawTest.cpp", '#include "engine/Fixture.h"',
             "reaches the engine's implementation header through engine/KES_Impl.h"),
            ("tests/engine/DrawTest.cpp", '#include "engine/Fixture.h"', ""),
            ("platform/Audio.cpp", '#include "platform/Window.h"', ""),
        ]
        for path, line, expected in cases:
            with self.subTest(file=path, include=line):
                problems = check_layers.check_file(self.root, path, [line])
                if expected:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])
                else:
                    self.assertEqual(problems, [])

    def test_script_glue_a_header_brings_in_counts_where_it_is_included(self):
        # A logic file may not reach luabind, Lua or the host's call
        # templates through a header of the tree, however deep.
        self.write("game/screens/ScriptedScreenClass.h", "#pragma once\n#include <luabind/luabind.hpp>\n")
        self.write("game/screens/ScreenKinds.h", '#pragma once\n#include "game/screens/ScriptedScreenClass.h"\n')
        self.write("framework/ScriptHelpers.h", '#pragma once\n#include "framework/script/ScriptCalls.h"\n')
        self.write("framework/LuaState.h", "#pragma once\n#include <lua.hpp>\n")
        self.write("game/base/Plain.h", '#pragma once\n#include "game/base/GameServices.h"\n')
        cases = [
            ("game/menu/MenuScreen.cpp", '#include "game/screens/ScriptedScreenClass.h"',
             "game/screens/ScriptedScreenClass.h reaches script glue through game/screens/ScriptedScreenClass.h"),
            ("game/menu/MenuScreen.cpp", '#include "game/screens/ScreenKinds.h"',
             "game/screens/ScreenKinds.h reaches script glue through game/screens/ScriptedScreenClass.h"),
            ("game/level/LevelScreen.h", '#include "framework/ScriptHelpers.h"',
             "reaches script glue through framework/script/ScriptCalls.h"),
            ("app/Console.cpp", '#include "framework/LuaState.h"', "reaches script glue through framework/LuaState.h"),
            # The glue files may; a header without glue passes anywhere.
            ("game/menu/MenuScreenScript.cpp", '#include "game/screens/ScreenKinds.h"', ""),
            ("game/screens/ScriptedScreenClass.h", '#include "framework/ScriptHelpers.h"', ""),
            ("game/menu/MenuScreen.cpp", '#include "game/base/Plain.h"', ""),
            ("tests/game/MenuScreenTest.cpp", '#include "game/screens/ScreenKinds.h"', ""),
        ]
        for path, line, expected in cases:
            with self.subTest(file=path, include=line):
                problems = check_layers.check_file(self.root, path, [line])
                if expected:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(path + ":1: ", problems[0])
                    self.assertIn(expected, problems[0])
                else:
                    self.assertEqual(problems, [])

    def test_an_empty_tree_passes(self):
        self.assertEqual(check_layers.main(["check_layers.py", self.root]), 0)

    def test_each_layer_may_include_only_layers_below_it(self):
        names = [layer.name for layer in check_layers.LAYERS]
        for position, layer in enumerate(check_layers.LAYERS):
            for included in layer.includes:
                with self.subTest(layer=layer.name, includes=included):
                    self.assertIn(included, names)
                    if layer.name in check_layers.PRODUCT:
                        self.assertLess(names.index(included), position)

    def test_the_tree_keeps_the_rules(self):
        self.assertEqual(check_layers.check_tree(ROOT), [])


if __name__ == "__main__":
    unittest.main()
