#pragma once

#include "tool/DocumentFormats.h"
#include "tool/ToolContext.h"

class QTextStream;

// The "export" command: writes every note of the store to a file of its own in a folder per
// book under a destination folder, in one of the text formats. The store is only read.
class StoreExport final {
public:
    explicit StoreExport(const ToolContext& context);

    int run(const QString& destination, DocumentFormats::Format format, bool withClosed, QTextStream& out,
            QTextStream& err) const;

    // A name every common file system accepts: no path separators, no characters Windows
    // forbids, no control characters, no trailing blanks or dots, no device names, not empty,
    // at most 200 bytes of UTF-8.
    static QString safeFileName(const QString& name);

private:
    const ToolContext& m_context;
};
