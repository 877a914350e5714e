#!/usr/bin/env python3
"""The browser build's content split (scenegen web) on the desktop build's
content: the page preloads the intro, the menu and the fonts and no game's
scene; each pack carries every file its scenes name that the page does not
preload; a file a pack carries is preloaded too only when a preloaded
scene names it; the signed list names every pack.
usage: web_split.py BUILD_DIR SOURCE_DIR"""
import json
import os
import subprocess
import sys
import tempfile
import zipfile

build, source = sys.argv[1], sys.argv[2]
assets = os.path.join(build, "assets")
manifests = sorted(os.path.join(source, "src/games", g, "game.json") for g in os.listdir(os.path.join(source, "src/games"))
                   if os.path.isfile(os.path.join(source, "src/games", g, "game.json")))
manifests.append(os.path.join(source, "src/classic/game.json"))


def strings(j):
    if isinstance(j, str):
        yield j
    elif isinstance(j, list):
        for v in j:
            yield from strings(v)
    elif isinstance(j, dict):
        for v in j.values():
            yield from strings(v)


def named(read, paths):
    """Every string of the scenes, rigs and tables among `paths`, and of the files they name."""
    out, todo, seen = set(), [p for p in paths if p.endswith((".scene", ".rig", ".json"))], set()
    while todo:
        p = todo.pop()
        if p in seen:
            continue
        seen.add(p)
        data = read(p)
        if data is None:
            continue
        for s in strings(json.loads(data)):
            out.add(s)
            if s.endswith((".rig", ".json")):
                todo.append(s)
    return out


failures = []
with tempfile.TemporaryDirectory() as work:
    out_assets, out_packs = os.path.join(work, "web", "assets"), os.path.join(work, "packs")
    subprocess.run([os.path.join(build, "tools/scenegen/scenegen"), "web", assets, os.path.join(build, "packs-staging"),
                    os.path.join(build, "tools/packtool/kudak-pack"), os.path.join(build, "pack-signing-key.pem"),
                    out_assets, out_packs] + manifests, check=True)
    preloaded = {os.path.relpath(os.path.join(d, f), out_assets).replace(os.sep, "/")
                 for d, _, files in os.walk(out_assets) for f in files}

    def read_preloaded(p):
        path = os.path.join(out_assets, p)
        return open(path, "rb").read() if os.path.isfile(path) else None

    shell_names = named(read_preloaded, preloaded)
    for must in ["scenes/Intro.scene", "scenes/Main_Menu.scene", "fonts/NotoNaskhArabic-Regular.ttf"]:
        if must not in preloaded:
            failures.append(f"{must} is not preloaded")
    game_scenes = set()
    for m in manifests:
        game = json.load(open(m))
        game_scenes.add(game["scene"])
        for key in ("built_in", "packs"):
            game_scenes.update(e["scene"] for e in game.get(key, []))
    for scene in sorted(game_scenes):
        if f"scenes/{scene}.scene" in preloaded:
            failures.append(f"the game scene {scene} is preloaded")

    packs = sorted(f for f in os.listdir(out_packs) if f.endswith(".pack"))
    listed = open(os.path.join(out_packs, "packs.list")).read()
    packed_anywhere = set()
    for name in packs:
        z = zipfile.ZipFile(os.path.join(out_packs, name))
        carried = {a["path"] for a in json.loads(z.read("pack.json"))["assets"]}
        packed_anywhere |= carried

        def read(p, z=z, carried=carried):
            return z.read(p) if p in carried else read_preloaded(p)

        for s in sorted(named(read, carried)):
            if os.path.isfile(os.path.join(assets, s)) and s not in carried and s not in preloaded:
                failures.append(f"{name} names {s}, which neither it nor the page holds")
        if name not in listed:
            failures.append(f"packs.list does not name {name}")
    for scene in ("1_Animals", "main"):
        if f"{scene}.pack" not in packs:
            failures.append(f"the built-in game {scene} has no pack")
    for f in sorted(preloaded & packed_anywhere):
        if f not in shell_names and not f.startswith("fonts/"):
            failures.append(f"{f} is preloaded and in a pack, yet no preloaded scene names it")

for f in failures[:20]:
    print(f"FAIL {f}")
print(f"{len(preloaded)} files preloaded, {len(packs)} packs" if not failures else f"{len(failures)} faults")
sys.exit(1 if failures else 0)
