#pragma once

#include "tool/ToolContext.h"

class QTextStream;

// The "check" command: reads every note file of the store, open and closed, and reports each
// one that does not read completely, with the reason. Changes nothing.
class StoreCheck final {
public:
    explicit StoreCheck(const ToolContext& context);

    // ExitSuccess only when every file is sound.
    int run(QTextStream& out, QTextStream& err) const;

private:
    const ToolContext& m_context;
};
