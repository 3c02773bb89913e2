#!/usr/bin/env python3
"""Runner test of a run on free ports: the test listens on every built-in
port of the bundled servers (web API, packages, HTTPS, login, auxiliary,
push, action, rooms) on 127.0.0.1, counting the connections that arrive and
closing each at once, while the runner runs with --free-ports; the run must
end well, the runner's servers must have named none of those ports, and
nothing of the runner may have connected to them: every address the hall
used led to this run's own servers. A connection counts as the runner's
when its client socket is one of the runner's descriptors (other programs
on the machine may try those ports meanwhile).

usage: fixed_ports_untouched.py EXPECT RUNNER [RUNNER ARGS...]
"""
import os
import re
import selectors
import socket
import subprocess
import sys
import threading

FIXED_PORTS = [8080, 8081, 8443, 9002, 9003, 9004, 9005] + list(range(9101, 9108))
RUN_TIMEOUT = 150  # seconds for the runner's own bounded run


def socket_inode(client_port, server_port):
    """The inode of the loopback TCP socket from client_port to server_port
    (/proc/net/tcp), or None."""
    try:
        with open("/proc/net/tcp") as table:
            next(table)
            for row in table:
                fields = row.split()
                local, remote = fields[1], fields[2]
                if (int(local.split(":")[1], 16) == client_port
                        and int(remote.split(":")[1], 16) == server_port):
                    return fields[9]
    except OSError:
        pass
    return None


def owns_socket(pid, inode):
    """Whether the process pid holds the socket of that inode."""
    target = "socket:[%s]" % inode
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == target:
                    return True
            except OSError:
                continue
    except OSError:
        pass
    return False


def main():
    expect, command = sys.argv[1], sys.argv[2:]
    listeners = {}
    for port in FIXED_PORTS:
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
        except OSError as e:
            print("the built-in port %d is taken by something else: %s" % (port, e))
            return 1
        s.listen(16)
        s.setblocking(False)
        listeners[s] = port
    hits = {}
    others = {}
    stop = threading.Event()
    runner = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def accept_all():
        selector = selectors.DefaultSelector()
        for s in listeners:
            selector.register(s, selectors.EVENT_READ)
        while not stop.is_set():
            for key, _ in selector.select(timeout=0.2):
                try:
                    conn, _ = key.fileobj.accept()
                except OSError:
                    continue
                port = listeners[key.fileobj]
                # Looked up while the client's socket still stands (it is
                # closed only after this end).
                inode = socket_inode(conn.getpeername()[1], port)
                counts = hits if inode is not None and owns_socket(runner.pid, inode) else others
                counts[port] = counts.get(port, 0) + 1
                conn.close()

    watcher = threading.Thread(target=accept_all)
    watcher.start()
    try:
        stdout, stderr = runner.communicate(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        runner.kill()
        stdout, stderr = runner.communicate()
    finally:
        stop.set()
        watcher.join()
        for s in listeners:
            s.close()
    print(stdout)
    print(stderr)
    problems = []
    if runner.returncode != 0:
        problems.append("the runner exited with %d" % runner.returncode)
    if expect not in stdout:
        problems.append("the run lacks \"%s\"" % expect)
    named = sorted({int(p) for p in re.findall(r"127\.0\.0\.1:(\d+)", stdout)} & set(FIXED_PORTS))
    if named:
        problems.append("the run names built-in ports: %s" % named)
    if not re.search(r"login server on 127\.0\.0\.1:\d+", stdout):
        problems.append("the runner named no login server")
    for port, count in sorted(others.items()):
        print("%d connection(s) of other programs reached the built-in port %d" % (count, port))
    for port, count in sorted(hits.items()):
        problems.append("%d connection(s) of the runner reached the built-in port %d" % (count, port))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
