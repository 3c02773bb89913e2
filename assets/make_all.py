#!/usr/bin/env python3
"""Draws every generated file under assets/ (the launch assets, the sample
packages 106, 4107, 5000, 7000 and 7107), running each generator once, in order,
then publishes the sample packages to the bundled web server
(devserver/data/packages/<id>/: a SOURCE note or a copy, and the VERSION of
assets/sample_packages.py):

    python3 assets/make_all.py

The folders that are wholly drawn are emptied first, so that a file no
generator writes any more does not stay behind; the generators themselves
never delete what another one wrote. The run is reproducible: a second run
changes no byte.

    python3 assets/make_all.py --check WORK

copies the generators and what they read into the folder WORK, runs them
there and compares the result with the tree, file by file: it lists every
file that differs, is missing or is left over, and fails then. The tree
itself is not touched.
"""
import filecmp
import json
import os
import shutil
import subprocess
import sys

# The tree stays as it is: no compiled modules are written next to the
# scripts (a check must not change the source tree).
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from picture_kit import publish  # noqa: E402
from sample_packages import GAME_CONFIG, PACKAGES  # noqa: E402

# The generators in the order they run (later ones add to the folders of
# earlier ones), relative to assets/.
GENERATORS = [
    "launch/make_launch_assets.py",
    "packages/make_7000.py",
    "packages/make_account_pictures.py",
    "packages/make_lobby.py",
    "packages/make_lobby_back.py",
    "packages/make_lobby_panels.py",
    "packages/make_lobby_badges.py",
    "packages/make_logon_pictures.py",
    "packages/make_notices.py",
    "packages/make_106.py",
    "packages/make_props.py",
    "packages/make_shop.py",
    "packages/make_welfare.py",
    "packages/make_activity.py",
    "packages/make_contest.py",
    "packages/make_exchange.py",
    "packages/make_user.py",
    "packages/make_social.py",
    "packages/make_tester.py",
]

# Folders whose every file a generator writes, relative to assets/.
DRAWN = ["launch/files", "packages/5000", "packages/7000", "packages/7107", "packages/4107"]

# What the generators read or write outside assets/, relative to the
# project's root: copied for a check and compared after it.
READ_OUTSIDE = ["tests/fixtures/armature", "devserver/data/config/0"]
WRITTEN_OUTSIDE = ["devserver/data/packages", "devserver/data/web/face", "devserver/data/web/pictures"]


def publish_packages(assets):
    """Points the bundled web server's sample packages at the drawn ones."""
    served_root = os.path.join(os.path.dirname(assets), "devserver", "data", "packages")
    for package, (version, how) in sorted(PACKAGES.items()):
        source = os.path.join(assets, "packages", package)
        served = os.path.join(served_root, package)
        if how == "copy":
            shutil.rmtree(served, ignore_errors=True)
            shutil.copytree(source, served)
            with open(os.path.join(served, "VERSION"), "w") as f:
                f.write("%d\n" % version)
        else:
            publish(served, source, version)


def run(assets):
    """Runs every generator of the assets folder assets, then publishes the
    packages; False on a failure."""
    for folder in DRAWN:
        shutil.rmtree(os.path.join(assets, folder), ignore_errors=True)
    for script in GENERATORS:
        print("make_all: %s" % script, flush=True)
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        if subprocess.call([sys.executable, os.path.join(assets, script)], cwd=assets, env=env) != 0:
            print("make_all: %s failed" % script, file=sys.stderr)
            return False
    publish_packages(assets)
    return True


def game_versions_agree():
    """The login server's configuration announces each sample game with its
    package's version (else the lobby would not download the drawn one)."""
    with open(os.path.join(ROOT, GAME_CONFIG), encoding="utf-8") as f:
        # The configuration's JSON carries whole-line // comments.
        text = "".join(line for line in f if not line.lstrip().startswith("//"))
    games = json.loads(text).get("game_version", [])
    problems = []
    for game in games:
        package = str(game.get("id"))
        if package in PACKAGES and game.get("version") != PACKAGES[package][0]:
            problems.append("%s announces game %s at version %s, its package is at %d" %
                            (GAME_CONFIG, package, game.get("version"), PACKAGES[package][0]))
    return problems


def files_under(folder):
    out = set()
    for base, dirs, names in os.walk(folder):
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        for name in names:
            if not name.endswith(".pyc"):
                out.add(os.path.relpath(os.path.join(base, name), folder))
    return out


def compare(tree, copy, folder):
    """The differences between folder in the tree and in the copy."""
    ours = files_under(os.path.join(tree, folder))
    theirs = files_under(os.path.join(copy, folder))
    problems = []
    for name in sorted(ours | theirs):
        path = os.path.join(folder, name)
        if name not in theirs:
            problems.append("not drawn (only in the tree): " + path)
        elif name not in ours:
            problems.append("drawn but not in the tree: " + path)
        elif not filecmp.cmp(os.path.join(tree, path), os.path.join(copy, path), shallow=False):
            problems.append("drawn differently: " + path)
    return problems


def check(work):
    work = os.path.abspath(work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ignore = shutil.ignore_patterns("__pycache__", "*.pyc")
    shutil.copytree(HERE, os.path.join(work, "assets"), ignore=ignore)
    for folder in READ_OUTSIDE + WRITTEN_OUTSIDE:
        shutil.copytree(os.path.join(ROOT, folder), os.path.join(work, folder), ignore=ignore)
    if not run(os.path.join(work, "assets")):
        return 1
    problems = game_versions_agree()
    for folder in ["assets"] + WRITTEN_OUTSIDE:
        problems += compare(ROOT, work, folder)
    for line in problems:
        print("make_all: " + line, file=sys.stderr)
    if problems:
        print("make_all: %d files differ from the tree: run python3 assets/make_all.py and commit the result" %
              len(problems), file=sys.stderr)
        return 1
    print("make_all: the generators draw the tree byte for byte")
    return 0


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--check":
        return check(args[1])
    if args:
        print(__doc__, file=sys.stderr)
        return 2
    return 0 if run(HERE) else 1


if __name__ == "__main__":
    sys.exit(main())
