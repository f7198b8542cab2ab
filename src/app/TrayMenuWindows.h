#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The program's windows as a whole, for hiding everything from the tray and for bringing the
// program forward. Tests record the calls of a fake.
class ProgramWindows {
public:
    virtual ~ProgramWindows() = default;
    virtual void minimiseAll() = 0;
    virtual void restoreAll() = 0;
    virtual void bringToFront() = 0;
};

// The desktop's windows of this application. They are minimised rather than hidden: a note saved
// while everything is put away must still be saved as a shown note. Restoring brings back exactly
// the windows that were put away.
class DesktopProgramWindows final : public ProgramWindows {
public:
    // frontWindow is raised by bringToFront (the note list); null raises nothing but the others.
    explicit DesktopProgramWindows(QWidget* frontWindow = nullptr);

    void minimiseAll() override;
    void restoreAll() override;
    void bringToFront() override;

private:
    QPointer<QWidget> m_frontWindow;
    QList<QPointer<QWidget>> m_minimised;
};
