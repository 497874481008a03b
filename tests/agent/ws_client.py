#!/usr/bin/env python3
"""The companion app's side for the agent's tests: connects with Debian's
websockets, sends one text message and reports, one "key=value" per line,
the handshake's accept text and protocol and how the connection ended."""
import argparse
import asyncio
import sys

import websockets


async def run(args):
    message = args.message
    if args.message_file:
        with open(args.message_file, encoding="utf-8") as f:
            message = f.read()
    try:
        async with websockets.connect(
            f"ws://127.0.0.1:{args.port}",
            subprotocols=args.subprotocol or None,
            origin=args.origin,
            open_timeout=10,
            close_timeout=2,
        ) as ws:
            print(f"accept={ws.response_headers.get('Sec-WebSocket-Accept')}")
            print(f"protocol={ws.response_headers.get('Sec-WebSocket-Protocol', '')}")
            print(f"subprotocol={ws.subprotocol or ''}")
            if message is not None:
                await ws.send(message)
            try:
                frame = await asyncio.wait_for(ws.recv(), 10)
                print(f"frame={frame!r}")
            except websockets.ConnectionClosed as e:
                print(f"closed={e.rcvd.code if e.rcvd else 1006}")
    except (websockets.InvalidHandshake, OSError, asyncio.TimeoutError, EOFError) as e:
        print(f"error={type(e).__name__}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--message")
    p.add_argument("--message-file")
    p.add_argument("--subprotocol", action="append", default=[])
    p.add_argument("--origin")
    asyncio.run(run(p.parse_args()))
    sys.stdout.flush()


if __name__ == "__main__":
    main()
