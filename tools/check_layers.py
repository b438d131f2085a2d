#!/usr/bin/env python3
"""Checks the include rules of the source tree.

Every C and C++ file belongs to the layer whose folder holds it (the longest
folder that matches). The check fails when a file includes (itself, or
through a header of the tree that it includes)
  - a header of a layer that its own layer may not include (a higher layer,
    or a driver: tests, benchmarks, fuzz targets),
  - an SDL or OpenGL header where its layer has no allowance for it,
  - the engine's implementation headers (engine/KES_Impl.h, engine/impl/)
    outside the engine and the places named below,
  - Lua, luabind or the script host's call templates (ScriptCalls.h) in a
    file of the product that is no script glue: only `*Script.cpp` files,
    the script host and the files named in GLUE may.

Usage: check_layers.py [ROOT]   (default: the tree this script lies in)
Prints one line per broken rule and exits 1 when there is any.
"""

import os
import re
import sys
from collections import namedtuple

# One row per layer, bottom to top. `folders` are relative to the source
# root; `includes` names the layers whose headers the layer may include
# (its own always); `sdl` and `gl` say where SDL and OpenGL headers may be
# included: True (every file), "sources" (.c/.cpp files only, never
# headers) or a tuple of the only files that may; `impl` likewise for the
# engine's implementation headers.
Layer = namedtuple("Layer", "name folders includes sdl gl impl")

BELOW_FRAMEWORK = ("timer", "engine", "base", "platform")
ABOVE_ENGINE = ("app", "framework") + BELOW_FRAMEWORK
# The game's own layers, bottom to top.
GAME = ("game base", "game entities", "game screens", "game menu", "game comics", "game startup", "game hint",
        "game level", "game")
PRODUCT = ("program",) + tuple(reversed(GAME)) + ("app", "framework") + BELOW_FRAMEWORK


def below(name):
    """The game's layers under the named one."""
    return GAME[:GAME.index(name)]


LAYERS = [
    # The operating system seen through SDL2 and OpenGL 3.3: the window and
    # its events (pumped and translated into the platform's own structs),
    # cursor, GL device, audio device and mixer, files and paths, clock,
    # message boxes, crash reports. The only layer that talks to SDL and GL.
    Layer("platform", ["platform"], (), True, True, ()),
    # Services the engine itself calls: the HTML log, the profiler, path and
    # number helpers.
    Layer("base", ["base"], ("platform",), (), (), ()),
    # The 2D engine: the KES interface and its one implementation, textures,
    # sprites, fonts, particles, resource scripts and packs. Its window
    # procedure, input and frame loop take the platform's own events and
    # window handles; no SDL.
    Layer("engine", ["engine"], ("base", "platform"), (), (), True),
    # Delayed and repeated actions and the counted base RefCounted, with
    # their script glue.
    Layer("timer", ["timer"], ("base", "platform"), (), (), ()),
    # The framework: the engine front (CEngine, the way above the engine
    # reaches it), entities and their manager, screens, effectors, audio
    # manager and tracks, XML readers, the script host.
    Layer("framework", ["framework"], BELOW_FRAMEWORK, (), (), ()),
    # The application shell: run loop, element tree, console, cursors.
    Layer("app", ["app"], ("framework",) + BELOW_FRAMEWORK, (), (), ()),
    # The game's base: the game manager and its screen list and script
    # wave, the keys, the players' profiles and their save text, the game's
    # entity, screen and effector bases, the global script functions, and
    # the interface of the services that the application object gives the
    # screens (GameServices.h), which the application implements.
    Layer("game base", ["game/base"], ABOVE_ENGINE, (), (), ()),
    # The game's buttons and compositions.
    Layer("game entities", ["game/entities"], below("game entities") + ABOVE_ENGINE, (), (), ()),
    # The scripted screen and dialogs and the screens every part shares
    # (info, pause, movie).
    Layer("game screens", ["game/screens"], below("game screens") + ABOVE_ENGINE, (), (), ()),
    # The main menu and the screens it opens: options, players, help,
    # credits, the in-game menu.
    Layer("game menu", ["game/menu"], below("game menu") + ABOVE_ENGINE, (), (), ()),
    # The comics: their manager, screen and actions.
    Layer("game comics", ["game/comics"], below("game comics") + ABOVE_ENGINE, (), (), ()),
    # The start of the game: the logos, the load screen and the intro that
    # opens the menu.
    Layer("game startup", ["game/startup"], below("game startup") + ABOVE_ENGINE, (), (), ()),
    # The hint: the assistant (tips, hint windows, dialogs), the hint
    # window, the panel's hint button and the object highlight. It sees the
    # level only through interfaces that the level implements: a scene
    # object (HintObject.h), the panel's questions (CPanelHint::Host) and the
    # assistant's owner hooks.
    Layer("game hint", ["game/hint"], below("game hint") + ABOVE_ENGINE, (), (), ()),
    # The level: its screen, play field and objects, panel, tasks, state
    # dump and the mini-game; it holds the hint.
    Layer("game level", ["game/level"], below("game level") + ABOVE_ENGINE, (), (), ()),
    # The top of the game: the application object (which implements the
    # game base's services), which starts the game and opens its first
    # screens, the program's run and end, the script glue of the
    # application and the profiles, and the ordered table of script
    # registrations.
    Layer("game", ["game/application", "game"], below("game") + ABOVE_ENGINE, (), (), ()),
    # The program: a thin main over the libraries.
    Layer("program", ["program"], GAME + ABOVE_ENGINE, (), (), ()),
    # Drivers sit above the program and may include every layer. Tests
    # inject a player's input as SDL events and reset SDL between tests, so
    # test code may include SDL; pixels come back through the device, never
    # through GL. The engine's implementation headers: the engine's own
    # tests, and the one door through which the shared fixtures reach the
    # engine object (tests/support/EngineAccess.cpp).
    Layer("tests/support", ["tests/support"], ("tests/support", "tools") + PRODUCT, True, (),
          ("tests/support/EngineAccess.cpp",)),
    Layer("tests/engine", ["tests/engine"], ("tests/support", "tools") + PRODUCT, True, (), True),
    # Tests above the engine may also use the engine tests' own helpers.
    Layer("tests", ["tests"], ("tests/support", "tests/engine", "tools") + PRODUCT, True, (), ()),
    # Benchmarks: the hand-written OpenGL reference beside the engine's own
    # sprite batch, which it times up to the device's finish, and the bare
    # OpenGL window whose memory is the driver's floor and whose first frame
    # is the start-up's.
    Layer("bench", ["bench"], ("tools",) + PRODUCT, True,
          ("bench/bench_sprites_gl.cpp", "bench/bench_memory.cpp", "bench/bench_startup.cpp"),
          ("bench/bench_sprites.cpp",)),
    # Fuzz targets feed one parser each, through its layer's headers.
    Layer("fuzz", ["fuzz"], PRODUCT, (), (), ()),
    # The content generators and the movie writer that tests and benchmarks
    # make their movies with.
    Layer("tools", ["tools"], PRODUCT, (), (), ()),
]

# Script glue: luabind's templates are compiled in the `*Script.cpp` files
# and in these only. The script host (its folder, and the holder that
# script-made entities are bound with) and the screen classes' registration
# header, which the screens' `*Script.cpp` files share.
GLUE = ("framework/script/", "framework/ScriptEntityHolder.h", "game/screens/ScriptedScreenClass.h")
GLUE_HEADER = re.compile(r"^(luabind/|lua\.h$|lua\.hpp$|lualib\.h$|lauxlib\.h$|luaconf\.h$)")
SCRIPT_CALLS = "framework/script/ScriptCalls.h"

# Folders that hold no code of the program (content, fixtures as data).
SKIPPED = ["data", "tests/fixtures", "tests/game/fixtures", "fuzz/corpus", ".git"]
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inl")
HEADER_SUFFIXES = (".h", ".hpp", ".inl")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SDL_HEADER = re.compile(r"^(SDL2/)?SDL[_.A-Za-z0-9]*\.h$")
GL_HEADER = re.compile(r"^(GL|GLES[0-9]*|KHR|epoxy|glad|EGL)/|^glew\.h$")
IMPL_HEADER = re.compile(r"^engine/(KES_Impl\.h|impl/)")


def layer_of(path, layers=LAYERS):
    """The layer whose folder is the longest prefix of path, or None."""
    best, best_len = None, -1
    for layer in layers:
        for folder in layer.folders:
            if (path == folder or path.startswith(folder + "/")) and len(folder) > best_len:
                best, best_len = layer, len(folder)
    return best


def allows(rule, path):
    """True when an allowance (True, "sources" or a tuple of files) covers path."""
    if rule is True:
        return True
    if rule == "sources":
        return not path.endswith(HEADER_SUFFIXES)
    return path in rule


def resolve(root, path, name):
    """The tree path of a quoted include: next to the file, else from the
    root, else from tests/ (the tests' include folder)."""
    candidates = [os.path.normpath(os.path.join(os.path.dirname(path), name)), os.path.normpath(name),
                  os.path.normpath(os.path.join("tests", name))]
    for candidate in candidates:
        if os.path.exists(os.path.join(root, candidate)):
            return candidate
    return os.path.normpath(name)


def includes_of(root, path, lines):
    """(line number, quote, name, tree path or None) of each include."""
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match:
            quote, name = match.groups()
            yield number, quote, name, resolve(root, path, name) if quote == '"' else None


def reached(root, header, seen):
    """What a header of the tree brings in, itself or through the headers it
    includes: a subset of {"SDL", "OpenGL", "impl", "glue"} (glue: Lua,
    luabind or the script host's call templates) with the header that
    includes each directly."""
    if header in seen:
        return seen[header]
    seen[header] = {}
    found = {}
    if IMPL_HEADER.match(header):
        found["impl"] = header
    if header == SCRIPT_CALLS:
        found["glue"] = header
    try:
        with open(os.path.join(root, header), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        lines = []
    for _, quote, name, target in includes_of(root, header, lines):
        if SDL_HEADER.match(name):
            found.setdefault("SDL", header)
        elif GL_HEADER.match(name):
            found.setdefault("OpenGL", header)
        elif quote == "<" and GLUE_HEADER.match(name):
            found.setdefault("glue", header)
        elif target is not None:
            for kind, where in reached(root, target, seen).items():
                found.setdefault(kind, where)
    seen[header] = found
    return found


def is_glue(path):
    """True for a file that may include Lua, luabind and ScriptCalls.h."""
    return path.endswith("Script.cpp") or any(
        path.startswith(place) if place.endswith("/") else path == place for place in GLUE)


def check_file(root, path, lines, layers=LAYERS, seen=None):
    """The broken rules of one file (a list of messages)."""
    layer = layer_of(path, layers)
    if layer is None:
        return []
    seen = {} if seen is None else seen
    problems = []
    glue_checked = layer.name in PRODUCT and not is_glue(path)
    for number, quote, name, target in includes_of(root, path, lines):
        where = "%s:%d" % (path, number)
        if glue_checked and ((quote == "<" and GLUE_HEADER.match(name)) or target == SCRIPT_CALLS):
            shown = "<%s>" % name if quote == "<" else '"%s"' % name
            problems.append("%s: script glue %s outside a *Script.cpp file" % (where, shown))
            continue
        if SDL_HEADER.match(name) and not allows(layer.sdl, path):
            problems.append("%s: SDL header <%s> outside the platform layer" % (where, name))
            continue
        if GL_HEADER.match(name) and not allows(layer.gl, path):
            problems.append("%s: OpenGL header <%s> outside the platform layer" % (where, name))
            continue
        if target is None:
            continue
        if IMPL_HEADER.match(target) and not allows(layer.impl, path):
            problems.append("%s: the engine's implementation header %s outside the engine" % (where, target))
            continue
        included = layer_of(target, layers)
        if included is not None and included is not layer and included.name not in layer.includes:
            problems.append("%s: layer %s includes %s of layer %s" % (where, layer.name, target, included.name))
            continue
        # What the header brings in with it counts as included here.
        brought = reached(root, target, seen)
        for kind, rule, text in (("SDL", layer.sdl, "an SDL header"), ("OpenGL", layer.gl, "an OpenGL header"),
                                 ("impl", layer.impl, "the engine's implementation header")):
            if kind in brought and not allows(rule, path):
                problems.append("%s: %s reaches %s through %s" % (where, target, text, brought[kind]))
        if glue_checked and "glue" in brought:
            problems.append("%s: %s reaches script glue through %s outside a *Script.cpp file"
                            % (where, target, brought["glue"]))
    return problems


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        rel_folder = "" if rel_folder == "." else rel_folder
        dirs[:] = sorted(d for d in dirs
                         if os.path.join(rel_folder, d) not in SKIPPED and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(rel_folder, name)


def check_tree(root, layers=LAYERS):
    problems = []
    seen = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            problems += check_file(root, path, f.read().splitlines(), layers, seen)
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check_tree(root)
    for problem in problems:
        print(problem)
    if problems:
        print("check_layers: %d include(s) break the layer rules (see the table in tools/check_layers.py)"
              % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
