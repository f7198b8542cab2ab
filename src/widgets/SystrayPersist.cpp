/*
 * Keeps one tray entry in step with the component's enabled state, icon and hint, and routes the
 * tray's mouse actions to the On… handlers. add, update and remove each check m_added, so
 * repeating any of them does nothing. setIcon and setHint reach the tray only while the entry is
 * enabled and added. The picture falls back from the set icon to the application's icon to a drawn
 * square, and the tip is the hint cut to kMaxTipLength.
 */
#include "widgets/SystrayPersist.h"

#include "widgets/QtTrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// Used when neither the component nor the application has an icon: a tray entry without a picture
// is invisible or refused by most trays.
QIcon fallbackIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x40));
    painter.setBrush(QColor(0xFF, 0xF0, 0x80));
    painter.drawRect(3, 3, 25, 25);
    painter.fillRect(4, 4, 24, 6, QColor(0x39, 0xD9, 0x5E));
    return QIcon(pixmap);
}

} // namespace

TSystrayPersist::TSystrayPersist(QObject* parent)
    : TSystrayPersist(std::make_unique<QtTrayIcon>(), parent)
{}

TSystrayPersist::TSystrayPersist(std::unique_ptr<TrayIcon> icon, QObject* parent)
    : QObject(parent)
    , m_trayIcon(std::move(icon))
{
    connect(m_trayIcon.get(), &TrayIcon::activated, this, &TSystrayPersist::actionReceived);
    // m_enabled starts true, so a new component shows its entry at once.
    add();
}

TSystrayPersist::~TSystrayPersist()
{
    // Hides the entry before m_trayIcon is destroyed with the object.
    remove();
}

void TSystrayPersist::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        add();
    else
        remove();
}

void TSystrayPersist::setIcon(const QIcon& icon)
{
    m_icon = icon;
    // While disabled the icon is only stored; add picks it up when the component is enabled again.
    if (m_enabled && m_added)
        update();
}

void TSystrayPersist::setHint(const QString& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    if (m_enabled && m_added)
        update();
}

void TSystrayPersist::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
}

QString TSystrayPersist::tipText(const QString& hint)
{
    // For a 70-character hint, tip holds the first 63. If the 63rd is a high surrogate it is
    // dropped, which leaves 62.
    QString tip = hint.left(kMaxTipLength);
    // A character outside the basic plane must not be cut in half.
    if (tip.size() == kMaxTipLength && hint.size() > kMaxTipLength && tip.back().isHighSurrogate())
        tip.chop(1);
    return tip;
}

bool TSystrayPersist::isTrayAvailable() const
{
    return m_trayIcon->isSystemTrayAvailable();
}

QIcon TSystrayPersist::shownIcon() const
{
    if (!m_icon.isNull())
        return m_icon;
    const QIcon application = QApplication::windowIcon();
    return application.isNull() ? fallbackIcon() : application;
}

void TSystrayPersist::add()
{
    if (m_added)
        return;
    m_trayIcon->setIcon(shownIcon());
    m_trayIcon->setToolTip(tipText(m_hint));
    m_trayIcon->setVisible(true);
    m_added = true;
}

void TSystrayPersist::update()
{
    if (!m_added)
        return;
    m_trayIcon->setToolTip(tipText(m_hint));
    m_trayIcon->setIcon(shownIcon());
}

void TSystrayPersist::remove()
{
    if (!m_added)
        return;
    m_trayIcon->setVisible(false);
    m_added = false;
}

void TSystrayPersist::actionReceived(TrayIcon::Action action)
{
    // Actions that arrive while the component is disabled are dropped.
    if (!m_enabled)
        return;
    switch (action) {
    case TrayIcon::Action::LeftClick:
        LeftClick();
        break;
    case TrayIcon::Action::DoubleClick:
        DblClick();
        break;
    case TrayIcon::Action::RightClick:
        RightClick();
        break;
    case TrayIcon::Action::RightDoubleClick:
        RDblClick();
        break;
    case TrayIcon::Action::Other:
        break;
    }
}

void TSystrayPersist::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TSystrayPersist::LeftClick()
{
    if (OnLeftClick)
        OnLeftClick(this);
}

void TSystrayPersist::RightClick()
{
    if (OnRightClick)
        OnRightClick(this);
}

void TSystrayPersist::RDblClick()
{
    if (OnRDblClick)
        OnRDblClick(this);
}

// The sender is unused: every minimized top-level window of the application is shown normally
// again.
void TSystrayPersist::restoreApplication(TSystrayPersist*)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isMinimized())
            window->showNormal();
    }
}

void TSystrayPersist::showPopupMenu(TSystrayPersist* sender)
{
    // A menu that was destroyed leaves m_popupMenu null through QPointer, so a right click then
    // does nothing.
    if (!sender || !sender->m_popupMenu)
        return;
    // The menu grabs the pointer while open, so a click elsewhere closes it.
    sender->m_popupMenu->popup(QCursor::pos());
}
