// Composing and sending one message with a large attachment through the program's SMTP client to
// a server on loopback; the time covers connecting, composing, sending and saying goodbye, as
// the Python reference does.
#include "mail/PNeSMTP.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_mail PORT ATTACHMENT\n");
        return 2;
    }
    TPNeMsg message;
    message.UserName = QStringLiteral("Bench Sender");
    message.From = QStringLiteral("sender@example.com");
    message.SendTo = QStringLiteral("reader@example.org");
    message.Subject = QStringLiteral("Note with an attachment");
    message.Text = QStringList{QStringLiteral("The note is attached."), QString(), QStringLiteral("Regards")};
    message.Attachments.append(
        {QStringLiteral("attachment.bin"), args[2], QStringLiteral("application/octet-stream"), {}});

    QElapsedTimer timer;
    timer.start();
    TPNeSMTP client;
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = args[1];
    client.Connect();
    if (client.Error()) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(client.ErrorText()));
        return 1;
    }
    try {
        client.SendMail(message);
    } catch (const TPNeSMTPError& error) {
        std::fprintf(stderr, "send: %s\n", qPrintable(error.text()));
        return 1;
    }
    if (client.Error()) {
        std::fprintf(stderr, "send: %s\n", qPrintable(client.ErrorText()));
        return 1;
    }
    client.Quit();
    std::printf("plim_send_ms=%.1f\n", timer.nsecsElapsed() / 1e6);
    return 0;
}
