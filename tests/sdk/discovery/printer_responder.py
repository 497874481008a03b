#!/usr/bin/python3
"""Network printers answering discovery broadcasts, for the discovery test.

Run inside a network namespace of its own. Arguments: one printer each,
"KIND:ip:mac-hex:name-hex" with KIND A (answers port 3289), B (port 22222)
or BAD (answers both with replies of the wrong length or start). Prints
"up" at once; on the line "start" it binds and prints "ready"; when its
standard input ends it prints "sent <ip> <count>" per printer and exits.
"""
import select
import socket
import sys

PORT_A, PORT_B = 3289, 22222


def reply_a(mac, name):
    r = bytearray(184)
    r[0:6] = b"EPSONq"
    r[14:20] = mac
    r[56:56 + len(name)] = name[:128]
    return bytes(r)


def reply_b(mac):
    r = bytearray(302)
    r[0:9] = b"STR_BCAST"
    r[78:84] = mac
    return bytes(r)


def answers(kind, port, mac, name):
    if kind == "A" and port == PORT_A:
        return [reply_a(mac, name)]
    if kind == "B" and port == PORT_B:
        return [reply_b(mac)]
    if kind == "BAD" and port == PORT_A:
        good = reply_a(mac, b"bad")
        return [b"EPSONQ" + good[6:], good[:183], good + b"\0", b""]
    if kind == "BAD" and port == PORT_B:
        good = reply_b(mac)
        return [good[:301], good + b"\0", b"STR_BCASX" + good[9:], reply_a(mac, b"x")[:183]]
    return []


def main():
    printers = []
    for arg in sys.argv[1:]:
        kind, ip, mac, name = arg.split(":")
        printers.append([kind, ip, bytes.fromhex(mac), bytes.fromhex(name), None, 0])
    print("up", flush=True)
    if sys.stdin.readline().strip() != "start":
        return
    listeners = {}
    for port in (PORT_A, PORT_B):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("", port))
        listeners[s] = port
    for p in printers:
        p[4] = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        p[4].bind((p[1], 0))
    print("ready", flush=True)
    while True:
        readable, _, _ = select.select(list(listeners) + [sys.stdin], [], [])
        if sys.stdin in readable and not sys.stdin.readline():
            break
        for s in readable:
            if s is sys.stdin:
                continue
            data, sender = s.recvfrom(4096)
            port = listeners[s]
            expected = b"EPSONQ" if port == PORT_A else b"STR_BCAST"
            if not data.startswith(expected):
                continue
            for p in printers:
                for reply in answers(p[0], port, p[2], p[3]):
                    p[4].sendto(reply, sender)
                    p[5] += 1
    for p in printers:
        print("sent %s %d" % (p[1], p[5]), flush=True)


main()
