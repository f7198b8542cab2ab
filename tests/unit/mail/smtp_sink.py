"""A real SMTP server (aiosmtpd) for the mail tests.

Usage: smtp_sink.py PORT OUTDIR [--starttls CERT KEY] [--tls CERT KEY] [--auth USER PASSWORD]
                    [--login-only] [--no-8bitmime]
Listens on 127.0.0.1:PORT and writes every accepted transaction as OUTDIR/N.env (sender, then
one recipient per line) and OUTDIR/N.eml (the message bytes as received, dots restored).
--starttls offers STARTTLS and requires it before mail; --tls speaks TLS from the first byte;
--auth requires a login (after TLS, when there is TLS), --login-only offers AUTH LOGIN alone;
--no-8bitmime leaves 8BITMIME out of
the answer to EHLO. Prints "ready" once it accepts connections and stops when its standard
input closes.
"""
import argparse
import os
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Sink:
    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out_dir, str(self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".env", "w") as f:
            f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted for delivery"


def server_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("out_dir")
    parser.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--auth", nargs=2, metavar=("USER", "PASSWORD"))
    parser.add_argument("--login-only", action="store_true")
    parser.add_argument("--no-8bitmime", action="store_true")
    args = parser.parse_args()

    options = {"decode_data": args.no_8bitmime}
    if args.starttls:
        options.update(tls_context=server_context(*args.starttls), require_starttls=True)
    if args.auth:
        user, password = (s.encode() for s in args.auth)

        def authenticate(server, session, envelope, mechanism, auth_data):
            if isinstance(auth_data, LoginPassword) and auth_data == (user, password):
                return AuthResult(success=True)
            return AuthResult(success=False, handled=False,
                              message="535 5.7.8 Sorry, that user name and password do not match")

        # aiosmtpd only counts TLS begun by STARTTLS as TLS; with --tls the whole link is encrypted.
        options.update(auth_required=True, authenticator=authenticate,
                       auth_require_tls=bool(args.starttls))
        if args.login_only:
            options.update(auth_exclude_mechanism=["PLAIN"])
    ssl_context = server_context(*args.tls) if args.tls else None
    controller = Controller(Sink(args.out_dir), hostname="127.0.0.1", port=args.port,
                            ssl_context=ssl_context, **options)
    controller.start()
    print("ready", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
