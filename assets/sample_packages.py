"""The sample packages that the generators under assets/ draw, each with its
version and the way the bundled web server gets it; assets/make_all.py
publishes them after every generator has run.

Raise a package's version whenever one of its drawn files changes, so that a
writable folder that holds the package downloads it again.
"""

# Package id: (version, how devserver/data/packages/<id>/ gets the package):
# "source": a SOURCE file there names the drawn folder, which the server
# serves itself; "copy": the drawn folder is copied there.
PACKAGES = {
    "106": (5, "source"),
    "3002": (2, "source"),
    "4107": (3, "copy"),
    "5000": (9, "copy"),
    "7000": (14, "source"),
    "7107": (4, "source"),
}

# The packages the bundled login server's configuration lists as games, with
# the version it announces (devserver/data/config/0/1.json, "game_version"):
# checked against PACKAGES by make_all.py --check.
GAME_CONFIG = "devserver/data/config/0/1.json"
