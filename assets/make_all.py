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
changes no byte. Beside each generator it keeps a record
(make_X.drawn.json): the digest of what the generator reads (its script, the
helper modules it imports, the fixtures) and the digest of every file it
wrote.

    python3 assets/make_all.py --check WORK

copies the generators and what they read into the folder WORK, runs there
the generators whose inputs differ from their record (or that have none),
and compares the result with the tree, file by file: it lists every file
that differs, is missing or is left over, and fails then. The pictures of a
generator whose inputs are unchanged are compared with its record instead of
being drawn again. The tree itself is not touched.

    python3 assets/make_all.py --check-all WORK

does the same running every generator (minutes; CI's slower step).
"""
import filecmp
import hashlib
import json
import ast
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


# A generator's record, beside it: packages/make_7000.py -> packages/make_7000.drawn.json.
RECORD_SUFFIX = ".drawn.json"


def record_path(assets, script):
    return os.path.join(assets, script[:-len(".py")] + RECORD_SUFFIX)


def file_digest(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def local_modules(assets, script):
    """The script and the modules of the assets folder it imports, directly
    or through them, as paths relative to assets (sorted)."""
    folders = [os.path.dirname(script), "", "packages", "launch"]
    found, todo = set(), [script]
    while todo:
        name = todo.pop()
        if name in found:
            continue
        found.add(name)
        with open(os.path.join(assets, name), encoding="utf-8") as f:
            tree = ast.parse(f.read(), name)
        imported = []
        for node in ast.walk(tree):
            if isinstance(node, ast.Import):
                imported += [a.name for a in node.names]
            elif isinstance(node, ast.ImportFrom) and node.module and not node.level:
                imported.append(node.module)
        for module in imported:
            for folder in folders:
                candidate = os.path.normpath(os.path.join(folder, module.replace(".", "/") + ".py"))
                if os.path.isfile(os.path.join(assets, candidate)):
                    todo.append(candidate)
                    break
    return sorted(found)


def inputs_digest(assets, script):
    """One digest of everything the generator reads: its modules and the
    files of READ_OUTSIDE (the fonts of the system are not counted; the
    whole regeneration covers them)."""
    root = os.path.dirname(assets)
    digest = hashlib.md5()
    paths = [os.path.join("assets", m) for m in local_modules(assets, script)]
    for folder in READ_OUTSIDE:
        paths += [os.path.join(folder, name) for name in sorted(files_under(os.path.join(root, folder)))]
    for path in paths:
        digest.update(path.replace(os.sep, "/").encode() + b"\0" + file_digest(os.path.join(root, path)).encode())
    return digest.hexdigest()


def read_record(assets, script):
    try:
        with open(record_path(assets, script), encoding="utf-8") as f:
            record = json.load(f)
        return record if isinstance(record.get("files"), dict) and isinstance(record.get("inputs"), str) else None
    except (OSError, ValueError, AttributeError):
        return None


def stamps(root):
    """(modification time, size) of every file a generator may write, by
    path relative to root."""
    out = {}
    for folder in ["assets"] + WRITTEN_OUTSIDE:
        for name in files_under(os.path.join(root, folder)):
            # The scripts and the build's list are never drawn (one edited
            # while the run goes is not the generator's).
            if name.endswith(RECORD_SUFFIX) or name.endswith(".py") or name == "CMakeLists.txt":
                continue
            path = os.path.join(folder, name)
            st = os.stat(os.path.join(root, path))
            out[path] = (st.st_mtime_ns, st.st_size)
    return out


def run_generator(assets, script):
    print("make_all: %s" % script, flush=True)
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    if subprocess.call([sys.executable, os.path.join(assets, script)], cwd=assets, env=env) != 0:
        print("make_all: %s failed" % script, file=sys.stderr)
        return False
    return True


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


def run(assets, records=True):
    """Runs every generator of the assets folder assets, then publishes the
    packages; with records, writes each generator's record beside it. False
    on a failure."""
    root = os.path.dirname(assets)
    for folder in DRAWN:
        shutil.rmtree(os.path.join(assets, folder), ignore_errors=True)
    for script in GENERATORS:
        before = stamps(root) if records else None
        if not run_generator(assets, script):
            return False
        if records:
            written = sorted(path for path, stamp in stamps(root).items() if before.get(path) != stamp)
            record = {"inputs": inputs_digest(assets, script),
                      "files": {path.replace(os.sep, "/"): file_digest(os.path.join(root, path)) for path in written}}
            with open(record_path(assets, script), "w", encoding="utf-8") as f:
                json.dump(record, f, indent=0, sort_keys=True)
                f.write("\n")
    publish_packages(assets)
    return True


def run_changed(work_assets, tree_assets):
    """Runs in the copy work_assets the generators whose inputs differ from
    their record; the files of the others are checked against their
    records. The problems found; None when a generator failed."""
    work_root, tree_root = os.path.dirname(work_assets), os.path.dirname(tree_assets)
    records = {script: read_record(tree_assets, script) for script in GENERATORS}
    changed = [script for script in GENERATORS
               if records[script] is None or records[script]["inputs"] != inputs_digest(tree_assets, script)]
    # The last generator to write a file makes its bytes.
    owner = {}
    for script in GENERATORS:
        for path in (records[script] or {"files": {}})["files"]:
            owner[path] = script
    problems = []
    for path, script in sorted(owner.items()):
        if script in changed:
            continue
        full = os.path.join(tree_root, path)
        if not os.path.isfile(full):
            problems.append("not in the tree, though %s draws it: %s" % (script, path))
        elif file_digest(full) != records[script]["files"][path]:
            problems.append("not as %s draws it (edited by hand?): %s" % (script, path))
    # A file no generator draws any more shows as left over: in the copy,
    # the changed generators' files go before they run again, and so does
    # every file of a wholly drawn folder that no unchanged generator draws.
    for script in changed:
        for path in (records[script] or {"files": {}})["files"]:
            try:
                os.remove(os.path.join(work_root, path))
            except OSError:
                pass
    for folder in DRAWN:
        for name in files_under(os.path.join(work_assets, folder)):
            path = os.path.join("assets", folder, name).replace(os.sep, "/")
            if owner.get(path) is None or owner[path] in changed:
                os.remove(os.path.join(work_root, path))
    for script in changed:
        if not run_generator(work_assets, script):
            return None
    # A file an unchanged generator wrote after a changed one keeps the
    # unchanged one's bytes (checked against its record above).
    for path, script in owner.items():
        if script not in changed and os.path.isfile(os.path.join(tree_root, path)):
            os.makedirs(os.path.dirname(os.path.join(work_root, path)), exist_ok=True)
            shutil.copy2(os.path.join(tree_root, path), os.path.join(work_root, path))
    publish_packages(work_assets)
    print("make_all: %d of %d generators ran (inputs changed since their record): %s" %
          (len(changed), len(GENERATORS), " ".join(changed) or "none"))
    return problems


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
            if not name.endswith(".pyc") and not name.endswith(RECORD_SUFFIX):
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


def check(work, everything):
    work = os.path.abspath(work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    ignore = shutil.ignore_patterns("__pycache__", "*.pyc")
    shutil.copytree(HERE, os.path.join(work, "assets"), ignore=ignore)
    for folder in READ_OUTSIDE + WRITTEN_OUTSIDE:
        shutil.copytree(os.path.join(ROOT, folder), os.path.join(work, folder), ignore=ignore)
    if everything:
        if not run(os.path.join(work, "assets"), records=False):
            return 1
        problems = []
    else:
        problems = run_changed(os.path.join(work, "assets"), HERE)
        if problems is None:
            return 1
    problems += game_versions_agree()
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
    if len(args) == 2 and args[0] in ("--check", "--check-all"):
        return check(args[1], args[0] == "--check-all")
    if args:
        print(__doc__, file=sys.stderr)
        return 2
    return 0 if run(HERE) else 1


if __name__ == "__main__":
    sys.exit(main())
