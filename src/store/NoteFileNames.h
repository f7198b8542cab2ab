#pragma once

#include <QString>

// Small rules that name and colour note files: the characters a title may not carry into a
// file name, and the title-bar text colour that stays readable on a note colour.
namespace NoteFileNames {

// Replaces : | ' / * ? " < > , . and control characters with "_"; everything else passes unchanged.
QString CleanFileName(const QString& text);

// White (0xFFFFFF) on dark colours, black (0) on light ones; colours are 0x00BBGGRR.
int ContrastColor(int color);

// The text a note's tree line shows for a title: the title, or "<no title>".
QString lineTextForTitle(const QString& title);

// The title of a closed note, read back from its file name (the part before the first "__").
QString titleFromFileName(const QString& fileName);

} // namespace NoteFileNames
