#pragma once

#include "tool/ToolContext.h"

class QTextStream;

// The "convert" command: reads a document from ".rtf", ".txt", ".PN2" (the note's body and
// trailer) or ".html" and writes it as ".rtf", ".txt", ".PN2", ".html", ".md" or ".json" (the
// editor's document model), both chosen by extension.
class DocumentConversion final {
public:
    explicit DocumentConversion(const ToolContext& context);

    int run(const QString& input, const QString& output, QTextStream& err) const;

private:
    const ToolContext& m_context;
};
