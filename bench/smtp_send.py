"""The reference for the mail benchmark: Python's smtplib composing and sending the same message.

Usage: smtp_send.py PORT ATTACHMENT
Prints the time from connecting to the end of the session, composing included.
"""
import smtplib
import sys
import time
from email.message import EmailMessage


def main():
    port, attachment = int(sys.argv[1]), sys.argv[2]
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", port) as client:
        message = EmailMessage()
        message["From"] = '"Bench Sender" <sender@example.com>'
        message["To"] = "reader@example.org"
        message["Subject"] = "Note with an attachment"
        message.set_content("The note is attached.\n\nRegards\n")
        with open(attachment, "rb") as f:
            message.add_attachment(f.read(), maintype="application", subtype="octet-stream",
                                   filename="attachment.bin")
        client.send_message(message)
    print("python_send_ms=%.1f" % ((time.perf_counter() - start) * 1000))


if __name__ == "__main__":
    main()
