#!/usr/bin/env python3
"""Draws the pictures of user centre's popups into the sample packages
(assets/packages/7000/ for the common ones, devserver/data/packages/5000/ or
the game packages for the rest). Run by assets/make_all.py after make_7000.py;
deletes nothing.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import picture_kit  # noqa: E402,F401

OUT = os.path.join(HERE, "7000")


def main():
    pass


if __name__ == "__main__":
    main()
