#include "tool/ToolContext.h"

#include "store/NotebookStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

QFont ToolContext::noteFont() const
{
    const NewNoteLook& look = preferences.look;
    QFont font(look.FontName);
    font.setPointSize(std::max(1, look.FontSize));
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    return font;
}

namespace ToolSupport {

bool requireStore(const NotebookStore& store, QTextStream& err)
{
    if (QFileInfo(store.rootPath()).isDir())
        return true;
    err << "plimnotes-tool: there is no note store at " << QDir::toNativeSeparators(store.rootPath())
        << " (set PLIMNOTES_HOME to the directory that holds NoteBooks)\n";
    return false;
}

QString storeRelative(const NotebookStore& store, const QString& path)
{
    return QDir(store.rootPath()).relativeFilePath(path);
}

} // namespace ToolSupport
