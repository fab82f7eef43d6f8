#!/usr/bin/env python3
"""The chat bench's reference: a plain XMPP client (slixmpp, with stream management) that sends
COUNT text messages from one account to another of the same server, each once the previous one has
arrived, and prints how long that took in milliseconds. It stores nothing.

usage: xmpp_reference_client.py HOST PORT DOMAIN CA_FILE SENDER RECEIVER PASSWORD COUNT
"""
import asyncio
import sys
import time

import slixmpp


class Client(slixmpp.ClientXMPP):
    def __init__(self, jid, password, ca_file):
        super().__init__(jid, password)
        self.ca_certs = ca_file
        self.register_plugin("xep_0198")
        self.started = asyncio.Event()
        self.arrived = None
        self.add_event_handler("session_start", self.on_start)
        self.add_event_handler("message", self.on_message)

    async def on_start(self, _event):
        self.send_presence()
        await self.get_roster()
        self.started.set()

    def on_message(self, message):
        if message["type"] in ("chat", "normal") and self.arrived and not self.arrived.done():
            self.arrived.set_result(message["body"])


async def run(host, port, domain, ca_file, sender, receiver, password, count):
    loop = asyncio.get_event_loop()
    a = Client(f"{sender}@{domain}/reference", password, ca_file)
    b = Client(f"{receiver}@{domain}/reference", password, ca_file)
    for client in (a, b):
        client.connect(address=(host, port))
    await asyncio.wait_for(asyncio.gather(a.started.wait(), b.started.wait()), 20)
    start = time.perf_counter()
    for i in range(count):
        b.arrived = loop.create_future()
        a.send_message(mto=f"{receiver}@{domain}", mbody=f"第{i + 1}条消息", mtype="chat")
        await asyncio.wait_for(b.arrived, 10)
    elapsed = (time.perf_counter() - start) * 1000
    for client in (a, b):
        client.disconnect()
    return elapsed


def main():
    if len(sys.argv) != 9:
        print(__doc__, file=sys.stderr)
        return 2
    host, port, domain, ca_file, sender, receiver, password, count = sys.argv[1:]
    elapsed = asyncio.get_event_loop().run_until_complete(
        run(host, int(port), domain, ca_file, sender, receiver, password, int(count)))
    print(f"{elapsed:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
