#!/usr/bin/env python3
"""The picture check (make_all.py --check) on a copy of the project's
generated parts: it passes on the tree as it is, draws again only a
generator whose inputs changed, and fails on a picture edited by hand, a
picture gone, a file that no generator draws, and a generator whose
pictures differ from the tree.

    python3 assets/make_all_check_test.py WORK
"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import make_all  # noqa: E402
from sample_packages import GAME_CONFIG  # noqa: E402

# A quick generator (about a second) for the cases that draw again.
QUICK = "packages/make_props.py"


def copy_project(work):
    """The parts of the project the check reads, copied below work."""
    shutil.rmtree(work, ignore_errors=True)
    ignore = shutil.ignore_patterns("__pycache__", "*.pyc")
    for folder in ["assets"] + make_all.READ_OUTSIDE + make_all.WRITTEN_OUTSIDE:
        shutil.copytree(os.path.join(ROOT, folder), os.path.join(work, folder), ignore=ignore)
    os.makedirs(os.path.dirname(os.path.join(work, GAME_CONFIG)), exist_ok=True)
    shutil.copy2(os.path.join(ROOT, GAME_CONFIG), os.path.join(work, GAME_CONFIG))


def a_drawn_file(work, script):
    """A file whose bytes the script makes (no later generator writes it)."""
    assets = os.path.join(work, "assets")
    later = make_all.GENERATORS[make_all.GENERATORS.index(script) + 1:]
    taken = set()
    for other in later:
        taken |= set(make_all.read_record(assets, other)["files"])
    mine = sorted(set(make_all.read_record(assets, script)["files"]) - taken)
    return os.path.join(work, mine[0])


def draw_over(work, script):
    """The script draws its first own file otherwise."""
    path = os.path.relpath(a_drawn_file(work, script), os.path.join(work, "assets"))
    append(os.path.join(work, "assets", script),
           "\nwrite_png(os.path.join(HERE, '..', %r), 2, 2, lambda x, y: (1, 2, 3, 255))\n" % path)
    return path


def append(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


def overwrite(path, data):
    with open(path, "wb") as f:
        f.write(data)


# (what, change to the copy, passes, text the check prints)
CASES = [
    ("the tree as it is", lambda w: None, True, "0 of"),
    ("a comment in a generator", lambda w: append(os.path.join(w, "assets", QUICK), "# a note\n"), True,
     QUICK),
    ("a picture edited by hand", lambda w: overwrite(a_drawn_file(w, "packages/make_7000.py"), b"edited"), False,
     "edited by hand"),
    ("a picture gone", lambda w: os.remove(a_drawn_file(w, "packages/make_shop.py")), False, "not in the tree"),
    ("a file no generator draws", lambda w: overwrite(os.path.join(w, "assets/packages/7000/stray.png"), b"x"),
     False, "stray.png"),
    ("a generator that draws a picture differently", lambda w: draw_over(w, QUICK), False, "drawn differently"),
    ("a generator that draws a new picture",
     lambda w: append(os.path.join(w, "assets", QUICK),
                      "\nwrite_png(os.path.join(OUT, 'new.png'), 2, 2, lambda x, y: (1, 2, 3, 255))\n"),
     False, "drawn but not in the tree"),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    work = os.path.abspath(sys.argv[1])
    failures = []
    for what, change, passes, text in CASES:
        tree = os.path.join(work, "tree")
        copy_project(tree)
        change(tree)
        run = subprocess.run([sys.executable, os.path.join(tree, "assets", "make_all.py"), "--check",
                              os.path.join(work, "check")], capture_output=True, text=True)
        output = run.stdout + run.stderr
        if (run.returncode == 0) != passes or text not in output:
            failures.append("%s: the check %s, expected %s and %r in:\n%s" %
                            (what, "passed" if run.returncode == 0 else "failed",
                             "a pass" if passes else "a failure", text, output))
        else:
            print("make_all_check_test: %s: %s as expected" % (what, "passed" if passes else "failed"), flush=True)
    shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("make_all_check_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
