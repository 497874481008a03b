#!/usr/bin/env python3
"""Print latency of the agent, beside the same bytes sent straight over TCP.

Starts the kelvane program (offscreen, in a temporary folder, printing on
the raw TCP back-end to a listener of this script on 127.0.0.1), then:
  agent:  for each of N print requests, a WebSocket connection and handshake
          (not timed), then the time from sending the request frame to the
          last byte of the job arriving at the listener;
  direct: for each of N sends, the time from opening a TCP connection to the
          listener to the last of the same bytes arriving there.
Reports both medians and their ratio.

  /usr/bin/python3 benchmarks/agent/agent_latency.py build/agent/kelvane [N]
"""
import asyncio
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

import websockets

LINES = [f"Item {i:02d}  x1  {i * 1.25:8.2f}" for i in range(12)] + ["Total      15.00"]
MARKUP = "".join(line + "</line>" for line in LINES)
REQUEST = "<print> 1  0 " + MARKUP
# What the agent sends for it: initialise, each line with CR LF, one empty line.
JOB = b"\x1b@" + b"".join(line.encode() + b"\r\n" for line in LINES) + b"\r\n"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Printer:
    """The network printer: signals when a connection has brought a whole job."""

    def __init__(self):
        self.done = asyncio.Queue()

    async def serve(self, reader, writer):
        got = 0
        while got < len(JOB):
            chunk = await reader.read(65536)
            if not chunk:
                break
            got += len(chunk)
        self.done.put_nowait((time.perf_counter(), got))
        writer.close()


async def measure(port, printer_port, printer, count):
    agent, direct = [], []
    for _ in range(count):
        async with websockets.connect(
            f"ws://127.0.0.1:{port}", subprotocols=["chat"], compression=None
        ) as ws:
            start = time.perf_counter()
            await ws.send(REQUEST)
            end, got = await asyncio.wait_for(printer.done.get(), 10)
            if got != len(JOB):
                raise RuntimeError(f"the agent sent {got} bytes, not {len(JOB)}")
            agent.append(end - start)
            try:
                await asyncio.wait_for(ws.recv(), 5)
            except websockets.ConnectionClosed:
                pass
    for _ in range(count):
        start = time.perf_counter()
        reader, writer = await asyncio.open_connection("127.0.0.1", printer_port)
        writer.write(JOB)
        await writer.drain()
        end, got = await asyncio.wait_for(printer.done.get(), 10)
        writer.close()
        if got != len(JOB):
            raise RuntimeError(f"the listener got {got} bytes, not {len(JOB)}")
        direct.append(end - start)
    return agent, direct


async def wait_for_listener(port, proc):
    for _ in range(500):
        if proc.poll() is not None:
            raise RuntimeError("kelvane ended early")
        try:
            _, w = await asyncio.open_connection("127.0.0.1", port)
            w.close()
            return
        except OSError:
            await asyncio.sleep(0.02)
    raise RuntimeError("kelvane does not listen")


async def main(program, count):
    printer = Printer()
    server = await asyncio.start_server(printer.serve, "127.0.0.1", 0)
    printer_port = server.sockets[0].getsockname()[1]
    port = free_port()
    folder = tempfile.mkdtemp(prefix="kelvane-bench-")
    try:
        with open(os.path.join(folder, "config.txt"), "w") as f:
            f.write(
                "make=other\nsize=80\nmaxcharsinaline=48\nprintemptyline=1\ncutpaper=0\n"
                "react_native_desktop=0\nqrcodewidth=0\ninterface=ip:127.0.0.1\n"
                f"printerport={printer_port}\n"
            )
        state = os.path.join(folder, "data", "Packages", "Pelko", "LocalState")
        os.makedirs(state)
        with open(os.path.join(state, "port.txt"), "w") as f:
            f.write(str(port))
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=folder,
                   XDG_DATA_HOME=os.path.join(folder, "data"),
                   XDG_RUNTIME_DIR=folder)
        proc = subprocess.Popen([os.path.abspath(program)], cwd=folder, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            await wait_for_listener(port, proc)
            agent, direct = await measure(port, printer_port, printer, count)
        finally:
            proc.send_signal(signal.SIGTERM)
            proc.wait(10)
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)

    a = statistics.median(agent) * 1e6
    d = statistics.median(direct) * 1e6
    print(f"requests: {count}, job: {len(JOB)} bytes in {len(LINES)} lines")
    print(f"agent  (request frame -> last byte at the listener): median {a:8.1f} us")
    print(f"direct (TCP connect and send -> last byte):          median {d:8.1f} us")
    print(f"ratio: {a / d:.2f}")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    asyncio.run(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1000))
