#!/usr/bin/env python3
"""A display that takes every connection and never answers, as a hung X
server or compositor does: it listens on the abstract socket of the first
free X display number from 100 on, where libxcb looks first, and on each
socket path given, writes that number into READY_FILE once listening, and
keeps every connection open, unread, until it is killed.

Usage: silent_display.py READY_FILE [SOCKET_PATH...]
"""
import os
import select
import socket
import sys


def x_listener():
    for number in range(100, 1000):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(f"\0/tmp/.X11-unix/X{number}")
        except OSError:
            listener.close()
            continue
        return number, listener
    sys.exit("silent_display.py: no free X display number")


def main():
    ready, paths = sys.argv[1], sys.argv[2:]
    number, x = x_listener()
    listeners = [x]
    for path in paths:
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        listeners.append(listener)
    for listener in listeners:
        listener.listen(16)
    with open(ready + ".new", "w") as out:
        out.write(f"{number}\n")
    os.rename(ready + ".new", ready)
    held = []
    while True:
        readable, _, _ = select.select(listeners, [], [])
        for listener in readable:
            held.append(listener.accept()[0])


main()
