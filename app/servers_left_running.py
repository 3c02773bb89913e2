#!/usr/bin/env python3
"""Runner test of bundled servers left running: starts the web server program
on free ports with its own state folder, points the runner at its HTTPS
listener and CA (--servers-at, --trust-ca) and checks that the launch road
reaches the login scene. Then it points a run with the scripted player at
the listener without the CA: the hall cannot trust it, shows its network
box, and the run must end at once with status 1 and the box's text. The web
server is stopped at the end.

usage: servers_left_running.py WEB_SERVER DATA_DIR OUT_DIR RUNNER [RUNNER ARGS...]
"""
import os
import re
import shutil
import subprocess
import sys

START_LINES = 16        # the web server names its listeners in its first lines
RUN_TIMEOUT = 120       # seconds for the runner's own bounded run
EXPECT = "running scene scene_logon"
# The launch's network box, as the run without the CA ends on it.
NO_CA_STATUS = 1
NO_CA_EXPECT = re.compile(r"the run stops: the launch failed: 检测到网络异常,点击确定重新尝试\([12]\)")


def main():
    web_server, data, out, runner = sys.argv[1:5]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    state = os.path.join(out, "state")
    server = subprocess.Popen([web_server, "--data", data, "--state", state, "--api-port", "0",
                               "--package-port", "0", "--https-port", "0"],
                              stdout=subprocess.PIPE, text=True)
    try:
        https = None
        for _ in range(START_LINES):
            line = server.stdout.readline()
            if not line:
                break
            found = re.search(r"HTTPS on https://([0-9.]+:[0-9]+) \(CA (.*)\)", line)
            if found:
                https = found.groups()
                break
        if https is None:
            print("the web server did not name its HTTPS listener")
            return 1
        command = [runner, "--servers-at", https[0], "--trust-ca", https[1],
                   "--writable", os.path.join(out, "writable")] + sys.argv[5:]
        print("running:", " ".join(command))
        run = subprocess.run(command, capture_output=True, text=True, timeout=RUN_TIMEOUT)
        print(run.stdout)
        print(run.stderr)
        if run.returncode != 0 or EXPECT not in run.stdout:
            print("the runner did not reach the login scene on the web server left running (exit %d)"
                  % run.returncode)
            return 1
        # The runner's default road (no --seconds) would wait its whole bound.
        command = [runner, "--no-java", "--servers-at", https[0], "--writable", os.path.join(out, "writable-no-ca")]
        print("running:", " ".join(command))
        run = subprocess.run(command, capture_output=True, text=True, timeout=RUN_TIMEOUT)
        print(run.stdout)
        print(run.stderr)
        if run.returncode != NO_CA_STATUS or not NO_CA_EXPECT.search(run.stdout + run.stderr):
            print("without the CA the run did not end with %d and the network box's text (exit %d)"
                  % (NO_CA_STATUS, run.returncode))
            return 1
        return 0
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
