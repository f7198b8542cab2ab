#pragma once

#include <QString>

// Opens a web address, a document or a program the way the desktop would on a double click.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    virtual bool open(const QString& target) = 0;
};
