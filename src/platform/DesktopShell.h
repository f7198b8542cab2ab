#pragma once

#include "platform/ShellOpener.h"

// Opens addresses and documents with the desktop's default program; starts executables directly.
class DesktopShell final : public ShellOpener {
public:
    bool open(const QString& target) override;
};
