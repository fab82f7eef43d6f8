#!/usr/bin/env python3
"""The chat bench's reference: a plain XMPP client (slixmpp, with stream management and delivery
receipts) that sends COUNT text messages from one account to another of the same server, each once the
previous one has arrived, and prints how long that took in milliseconds. As the app's client does, each
side keeps every message it sends or receives in an SQLite file of its own (WAL, synchronous=NORMAL,
one transaction a message) before it goes on, the receiver answers each with a receipt, and the sender
keeps each receipt in the row of the message it answers.

usage: xmpp_reference_client.py HOST PORT DOMAIN CA_FILE SENDER RECEIVER PASSWORD COUNT STORE_DIR
"""
import asyncio
import os
import sqlite3
import sys
import time

import slixmpp


class MessageFile:
    """The messages of one account: one row each, found by conversation and time."""

    def __init__(self, path):
        self.db = sqlite3.connect(path, isolation_level=None)
        self.db.execute("PRAGMA journal_mode=WAL")
        self.db.execute("PRAGMA synchronous=NORMAL")
        self.db.execute(
            "CREATE TABLE IF NOT EXISTS messages (message_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, "
            "sender TEXT NOT NULL, receiver TEXT NOT NULL, time_ms INTEGER NOT NULL, "
            "is_read INTEGER NOT NULL, body TEXT, delivered INTEGER NOT NULL DEFAULT 0)")
        self.db.execute(
            "CREATE INDEX IF NOT EXISTS messages_by_time ON messages (chatter, time_ms)")

    def keep(self, message_id, chatter, sender, receiver, body, is_read):
        self.db.execute("BEGIN")
        self.db.execute(
            "INSERT OR REPLACE INTO messages VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
            (message_id, chatter, sender, receiver, int(time.time() * 1000), is_read, body))
        self.db.execute("COMMIT")

    def mark_delivered(self, message_id):
        """The receipt of a message sent, kept in its row; False when no row of that id was there."""
        self.db.execute("BEGIN")
        updated = self.db.execute(
            "UPDATE messages SET delivered = 1 WHERE message_id = ?", (message_id,)).rowcount == 1
        self.db.execute("COMMIT" if updated else "ROLLBACK")
        return updated

    def count(self):
        return self.db.execute("SELECT COUNT(*) FROM messages").fetchone()[0]


class Client(slixmpp.ClientXMPP):
    def __init__(self, jid, password, ca_file, store_path):
        super().__init__(jid, password)
        self.ca_certs = ca_file
        self.register_plugin("xep_0198")
        # Asks for a receipt on each message sent and answers each one received.
        self.register_plugin("xep_0184", {"auto_request": True, "auto_ack": True})
        self.store = MessageFile(store_path)
        self.started = asyncio.Event()
        self.arrived = None
        self.store_failed = False
        self.add_event_handler("session_start", self.on_start)
        self.add_event_handler("message", self.on_message)
        # Each receipt is kept in the row of the message it answers, as the app's client keeps it.
        self.add_event_handler("receipt_received", self.on_receipt)

    async def on_start(self, _event):
        self.send_presence()
        await self.get_roster()
        self.started.set()

    def on_message(self, message):
        if message["type"] not in ("chat", "normal") or not message["body"]:
            return
        peer = message["from"].bare
        self.store.keep(message["id"], peer, peer, self.boundjid.bare, message["body"], 0)
        if self.arrived and not self.arrived.done():
            self.arrived.set_result(message["body"])

    def on_receipt(self, message):
        if not self.store.mark_delivered(message["receipt"]):
            self.store_failed = True

    def send_kept(self, to, body):
        message = self.make_message(mto=to, mbody=body, mtype="chat")
        message["id"] = self.new_id()
        self.store.keep(message["id"], to, self.boundjid.bare, to, body, 1)
        message.send()


async def run(host, port, domain, ca_file, sender, receiver, password, count, store_dir):
    loop = asyncio.get_event_loop()
    a = Client(f"{sender}@{domain}/reference", password, ca_file, os.path.join(store_dir, "sender.sqlite"))
    b = Client(f"{receiver}@{domain}/reference", password, ca_file,
               os.path.join(store_dir, "receiver.sqlite"))
    for client in (a, b):
        client.connect(address=(host, port))
    await asyncio.wait_for(asyncio.gather(a.started.wait(), b.started.wait()), 20)
    kept_before = b.store.count()
    start = time.perf_counter()
    for i in range(count):
        b.arrived = loop.create_future()
        a.send_kept(f"{receiver}@{domain}", f"第{i + 1}条消息")
        await asyncio.wait_for(b.arrived, 10)
    elapsed = (time.perf_counter() - start) * 1000
    kept = b.store.count() - kept_before
    for client in (a, b):
        client.disconnect()
    if kept != count:
        print(f"the receiver kept {kept} of {count} messages", file=sys.stderr)
        return None
    if a.store_failed:
        print("the sender could not keep a receipt", file=sys.stderr)
        return None
    return elapsed


def main():
    if len(sys.argv) != 10:
        print(__doc__, file=sys.stderr)
        return 2
    host, port, domain, ca_file, sender, receiver, password, count, store_dir = sys.argv[1:]
    elapsed = asyncio.get_event_loop().run_until_complete(
        run(host, int(port), domain, ca_file, sender, receiver, password, int(count), store_dir))
    if elapsed is None:
        return 1
    print(f"{elapsed:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
