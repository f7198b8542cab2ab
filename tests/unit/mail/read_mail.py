"""Reads a message as a mail reader would, with Python's email package, and prints what it found
as JSON: the decoded subject and addresses, the text of the text part, every attachment's name,
type, size and SHA-256, the longest line and whether any byte above 0x7F was sent.

Usage: read_mail.py FILE.eml
"""
import email
import email.policy
import hashlib
import json
import sys


def addresses(message, name):
    header = message[name]
    if header is None:
        return []
    return [[a.display_name, a.addr_spec] for a in header.addresses]


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    message = email.message_from_bytes(raw, policy=email.policy.default)
    text = None
    attachments = []
    for part in message.walk():
        if part.is_multipart():
            continue
        if part.get_filename() is None and part.get_content_type() == "text/plain" and text is None:
            # Line ends as a reader shows them, however the transfer encoding carried them.
            text = part.get_content().replace("\r\n", "\n")
        else:
            data = part.get_payload(decode=True)
            attachments.append({
                "filename": part.get_filename(),
                "type": part.get_content_type(),
                "size": len(data),
                "sha256": hashlib.sha256(data).hexdigest(),
            })
    defects = [type(d).__name__ for part in message.walk() for d in part.defects]
    print(json.dumps({
        "subject": str(message["Subject"]),
        "from": addresses(message, "From"),
        "to": addresses(message, "To"),
        "cc": addresses(message, "CC"),
        "text": text,
        "attachments": attachments,
        "longest_line": max(len(line) for line in raw.split(b"\r\n")),
        "eight_bit": any(b > 0x7F for b in raw),
        "defects": defects,
    }))


if __name__ == "__main__":
    main()
