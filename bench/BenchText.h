#pragma once

#include <QString>

// The texts the benchmarks put into notes, the same for every program compared.
namespace BenchText {

// About five lines of formatted text: what a typical sticky note holds.
inline QString noteHtml(const QString& title)
{
    return QStringLiteral("<p><b>%1</b></p>"
                          "<p>Call the <i>garage</i> about the <span style=\"color:#c00000\">brakes</span></p>"
                          "<ul><li>milk, <u>bread</u>, eggs</li><li>stamps for the <b>parcel</b></li></ul>"
                          "<p style=\"font-size:12pt\">Meeting moved to <b><i>Thursday 10:30</i></b></p>")
        .arg(title.toHtmlEscaped());
}

// The same note as plain text, for programs without rich text.
inline QString notePlain(const QString& title)
{
    return title + QStringLiteral("\nCall the garage about the brakes\n- milk, bread, eggs\n"
                                  "- stamps for the parcel\nMeeting moved to Thursday 10:30\n");
}

// One block of mixed formatting (runs of bold, italic, underline, colours, sizes and fonts, a
// list, a centred and an indented paragraph), repeated to make notes of any size.
inline QString mixedBlockHtml(int n)
{
    return QStringLiteral("<p>Paragraph %1: plain words, <b>bold words</b>, <i>italic words</i>, <u>underlined</u>, "
                          "<s>struck out</s>, <span style=\"color:#1f60a0\">blue text</span> and "
                          "<span style=\"background-color:#ffff80\">highlighted text</span>.</p>"
                          "<p align=\"center\"><span style=\"font-family:'DejaVu Serif';font-size:14pt\">A centred "
                          "heading in a serif face</span></p>"
                          "<ul><li>first item with <b><i>bold italic</i></b></li><li>second item, "
                          "<span style=\"font-size:8pt\">small print</span></li></ul>"
                          "<p style=\"margin-left:30px\">An indented paragraph with a <sup>superscript</sup> and "
                          "accented letters: café, Grüße, naïve, 10 € – 5 %.</p>")
        .arg(n);
}

inline QString mixedHtml(int blocks)
{
    QString html;
    for (int n = 1; n <= blocks; ++n)
        html += mixedBlockHtml(n);
    return html;
}

} // namespace BenchText
