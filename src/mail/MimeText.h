#pragma once

#include <QByteArray>
#include <QString>

// How text that is not plain ASCII, or lines that are too long, travel in a mail message: encoded
// words for header values, quoted display names, file name parameters and the quoted-printable
// body. Mail is carried as 7-bit lines of at most 998 octets by any server; everything here keeps
// to that, whatever language and length the note has.
namespace MimeText {

// The longest line SMTP carries, line end not counted.
constexpr int maxLineLength = 998;
// The line length mail readers expect of headers and encoded bodies.
constexpr int foldColumn = 78;

// True when text is only printable ASCII and spaces.
bool isPrintableAscii(const QString& text);

// An unstructured header value (a subject): as it stands when it is printable ASCII that cannot be
// read as an encoded word, otherwise encoded words in `charset`, Q or B as `base64` says.
QByteArray unstructured(const QString& text, const QByteArray& charset, bool base64 = false);

// A display name as a phrase: in double quotes (with \ and " escaped) when it is ASCII, as encoded
// words otherwise.
QByteArray displayName(const QString& name, const QByteArray& charset);

// An address field as the user typed it: each entry kept as typed when it is ASCII; otherwise its
// display name becomes encoded words and its domain the ASCII form of an international name.
QByteArray addressList(const QString& typed, const QByteArray& charset);

// The ASCII form of an address: the domain of an international name in its ASCII (punycode) form.
QString asciiAddress(const QString& address);

// A parameter such as name="x" of Content-Type: quoted when it is short ASCII, otherwise split
// into numbered RFC 2231 pieces with the UTF-8 text percent-encoded.
QByteArray parameter(const QByteArray& name, const QString& value);

// "Name: value" folded at its spaces into lines of about foldColumn characters, the lines joined
// by CR LF and each continuation starting with the space it was folded at.
QByteArray foldedHeader(const QByteArray& name, const QByteArray& value);

// Text whose lines end in CR LF, encoded quoted-printable: lines of at most 76 characters, no
// byte above 0x7F, no space at a line's end and no line that starts with a dot.
QByteArray quotedPrintable(const QByteArray& text);

} // namespace MimeText
