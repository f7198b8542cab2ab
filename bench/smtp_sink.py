"""An SMTP server on loopback (Debian's aiosmtpd) that accepts and discards every message.

Usage: smtp_sink.py PORT
Prints "ready" once it accepts connections and stops when its standard input closes.
"""
import sys

from aiosmtpd.controller import Controller


class Discard:
    async def handle_DATA(self, server, session, envelope):
        return "250 Message accepted for delivery"


def main():
    controller = Controller(Discard(), hostname="127.0.0.1", port=int(sys.argv[1]),
                            data_size_limit=64 * 1024 * 1024)
    controller.start()
    print("ready", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
