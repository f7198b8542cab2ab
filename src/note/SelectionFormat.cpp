/*
 * Reads a selection's character format and applies edits to it run by run. `current` takes the
 * format at the character just after the selection start, or the typing format at a bare caret.
 * `change` first collects every format run, clipped to the selection, and only then writes them
 * back, all in one edit block. `pointSize` turns point or pixel sizes into whole points, falling
 * back to the document's default font.
 */
#include "SelectionFormat.h"

#include "PnRichEdit.h"
#include "rtf/RichTextAttributes.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace SelectionFormat {

QTextCharFormat current(const TPnRichEdit& editor)
{
    const QTextCursor cursor = editor.textCursor();
    if (!cursor.hasSelection())
        return editor.currentCharFormat();
    QTextCursor first(editor.document());
    // A cursor's charFormat is that of the character before it, so position selectionStart()+1
    // reads the first selected character; for a selection 5..9 the cursor at 6 gives character 5's
    // format.
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

void change(TPnRichEdit& editor, const std::function<void(QTextCharFormat&)>& edit)
{
    QTextCursor cursor = editor.textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format = editor.currentCharFormat();
        edit(format);
        editor.setCurrentCharFormat(format);
        return;
    }
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
    };
    // Collected first: changing a run splits and merges the document's fragments.
    std::vector<Run> runs;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextDocument* doc = editor.document();
    // Each fragment is clipped to the selection: a fragment 3..8 under a selection 5..12 gives the
    // run 5..8, and fragments wholly outside give from >= to and are skipped.
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from < to)
                runs.push_back({from, to, fragment.charFormat()});
        }
    }
    QTextCursor apply(doc);
    // One edit block, so the change to all runs is undone as a single step.
    apply.beginEditBlock();
    for (Run& run : runs) {
        edit(run.format);
        apply.setPosition(run.start);
        apply.setPosition(run.end, QTextCursor::KeepAnchor);
        apply.setCharFormat(run.format);
    }
    apply.endEditBlock();
}

QFont resolvedFont(const TPnRichEdit& editor, const QTextCharFormat& format)
{
    return format.font().resolve(editor.document()->defaultFont());
}

int pointSize(const TPnRichEdit& editor, const QTextCharFormat& format)
{
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return qRound(format.fontPointSize());
    // A size given only in pixels is converted with RichText::PixelsPerPoint and rounded.
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        return qRound(format.intProperty(QTextFormat::FontPixelSize) / RichText::PixelsPerPoint);
    const QFont font = resolvedFont(editor, format);
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF());
    return qRound(font.pixelSize() / RichText::PixelsPerPoint);
}

void setPointSize(QTextCharFormat& format, int points)
{
    // A leftover pixel size is cleared so that only the new point size describes the run.
    format.clearProperty(QTextFormat::FontPixelSize);
    format.setFontPointSize(points);
}

} // namespace SelectionFormat
