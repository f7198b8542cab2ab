/*
 * Builds the note menu once and shows it either as an ordinary QMenu or as a frameless popup
 * holding two embedded QMenu columns. Both forms show the very same QAction objects. The
 * constructor creates every item in order into m_items, fills the one-column menu from that list,
 * then builds the wide popup by splitting the list at Print. Before each showing, NotePopupPopup
 * applies a NoteMenuState to the shared actions, and popupAt opens whichever form the state chose.
 * Both forms end in afterHide, which re-enables the edit items and emits aboutToHide.
 */
#include "NotePopup.h"

#include "PnRichEdit.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include <functional>

namespace {

// The popup that holds the two columns. It tells its owner when it closes and drives the columns from the
// keyboard as one menu: Up and Down within a column, Left and Right across, mnemonics anywhere.
class TwoColumnPopup final : public QFrame {
public:
    // The popup has no parent and the Qt::Popup flag, so it is its own top-level window that
    // closes when the user clicks outside it.
    explicit TwoColumnPopup(std::function<void()> onHide)
        : QFrame(nullptr, Qt::Popup)
        , m_onHide(std::move(onHide))
    {
        setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        setLineWidth(1);
    }

    void setColumns(QMenu* left, QMenu* right)
    {
        m_left = left;
        m_right = right;
        m_current = left;
        // Hovering with the mouse makes that column the one the arrow keys act on.
        for (QMenu* column : {left, right})
            QObject::connect(column, &QMenu::hovered, this, [this, column] { m_current = column; });
    }

    // Called before each showing, so keys start in the left column with nothing highlighted.
    void start()
    {
        m_current = m_left;
        m_left->setActiveAction(nullptr);
        m_right->setActiveAction(nullptr);
    }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        // The owner's callback runs however the popup was closed: Escape, a click outside, or a
        // chosen item.
        if (m_onHide)
            m_onHide();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            hide();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            QAction* active = m_current->activeAction();
            // Right on an item with a submenu is handed to the column, which opens the submenu.
            // Left on such an item still crosses to the other column.
            if (event->key() == Qt::Key_Right && active && active->menu()) {
                QCoreApplication::sendEvent(m_current, event);
                return;
            }
            QMenu* other = m_current == m_left ? m_right : m_left;
            // The highlight crosses to the row of the other column nearest in height. With nothing
            // highlighted, y is 0 and the topmost selectable item wins.
            const int y = active ? m_current->actionGeometry(active).center().y() : 0;
            m_current->setActiveAction(nullptr);
            m_current = other;
            other->setActiveAction(nearestItem(other, y));
            return;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The column itself moves its highlight or triggers the highlighted item.
            QCoreApplication::sendEvent(m_current, event);
            return;
        default:
            if (triggerMnemonic(event->key()))
                return;
            // Keys that match no mnemonic go on to QFrame.
            QFrame::keyPressEvent(event);
        }
    }

private:
    static bool selectable(const QAction* action)
    {
        return action->isVisible() && action->isEnabled() && !action->isSeparator();
    }

    // Picks the selectable item whose vertical centre is closest to y, or null if there is none.
    // On a tie the earlier item stays: with y 40 and items centred at 30 and 50, both lie 10 away
    // and the one at 30 is kept.
    static QAction* nearestItem(QMenu* column, int y)
    {
        QAction* best = nullptr;
        int bestDistance = 0;
        const QList<QAction*> actions = column->actions();
        for (QAction* action : actions) {
            if (!selectable(action))
                continue;
            const int distance = qAbs(column->actionGeometry(action).center().y() - y);
            if (!best || distance < bestDistance) {
                best = action;
                bestDistance = distance;
            }
        }
        return best;
    }

    bool triggerMnemonic(int key)
    {
        // The left column is searched first, so a letter used in both columns reaches the left
        // item.
        for (QMenu* column : {m_left, m_right}) {
            const QList<QAction*> actions = column->actions();
            for (QAction* action : actions) {
                if (!selectable(action))
                    continue;
                const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
                // key() drops the Alt modifier that QKeySequence::mnemonic adds, so the bare
                // letter pressed can match.
                if (mnemonic.isEmpty() || mnemonic[0].key() != Qt::Key(key))
                    continue;
                m_current = column;
                column->setActiveAction(action);
                if (action->menu()) {
                    // A synthetic Right key makes the column open the submenu, as if the user had
                    // pressed it.
                    QKeyEvent open(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                    QCoreApplication::sendEvent(column, &open);
                } else {
                    // The popup hides before the command runs, so afterHide has already re-enabled
                    // the edit items when the command starts.
                    hide();
                    action->trigger();
                }
                return true;
            }
        }
        return false;
    }

    std::function<void()> m_onHide;
    QMenu* m_left = nullptr;
    QMenu* m_right = nullptr;
    // The column that receives the navigation keys; it is always m_left or m_right once setColumns
    // has run.
    QMenu* m_current = nullptr;
};

// A menu drawn inside another widget rather than as a window of its own.
QMenu* embeddedMenu(QWidget* parent)
{
    auto* column = new QMenu(parent);
    // Qt::Widget turns the menu into a child widget laid out inside the popup instead of a window
    // of its own.
    column->setWindowFlags(Qt::Widget);
    column->setFocusPolicy(Qt::NoFocus); // the popup takes the keys and hands them on
    column->setToolTipsVisible(true);
    return column;
}

} // namespace

void NoteMenuState::takeEditor(const TPnRichEdit& editor)
{
    const QTextCursor cursor = editor.textCursor();
    // This is zero when nothing is selected; Copy and Cut are enabled from it.
    selectionLength = cursor.selectionEnd() - cursor.selectionStart();
    canUndo = editor.canUndo();
    wordWrap = editor.wordWrap();
}

QString upperExtension(const QString& path)
{
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    // Both separators count, so Windows and Unix paths both work.
    const int separator = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    // A dot before the last separator belongs to a folder name: "a.b/photo" gives an empty result,
    // and "a/b.ico" gives ".ICO".
    if (dot < 0 || dot < separator)
        return QString();
    return path.mid(dot).toUpper();
}

NotePopup::NotePopup(QObject* parent)
    : QObject(parent)
{
    // The menu has no parent; the destructor deletes it.
    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("NotePopup"));
    m_menu->setToolTipsVisible(true);

    mnuUndo = item("mnuUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                   QStringLiteral("Undo last action"));
    mnuCut = item("mnuCut", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuCopy = item("mnuCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuPaste = item("mnuPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuPasteSpec = item("mnuPasteSpec", QStringLiteral("Paste st&yle"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_V),
                        QStringLiteral("Paste the size, color, italic, bold, underline\n"
                                       "style of the previously copied or cut text\n"
                                       "on to the currently selected text."));
    // Separators and submenu items go into m_items in this same order. That order fixes the
    // one-column menu and the place where the wide layout breaks.
    N1 = separator("N1");
    mnuTitle = item("mnuTitle", QStringLiteral("&Title..."), QKeySequence(Qt::CTRL | Qt::Key_T),
                    QStringLiteral("Title this note"));
    mnuNoteColor = item("mnuNoteColor", QStringLiteral("Note color..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    mnuFontChoose = item("mnuFontChoose", QStringLiteral("&Font..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuFontColor = item("mnuFontColor", QStringLiteral("Font color..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    N2 = separator("N2");
    mnuWrap = item("mnuWrap", QStringLiteral("&Wordwrap"), QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuStick = item("mnuStick", QStringLiteral("Screen snap"), QKeySequence(Qt::Key_F3),
                    QStringLiteral("Check this option to cause this note to snap\n"
                                   "to the edge of the screen when moved to within\n"
                                   "a few pixels of it."));
    mnuOnTop = item("mnuOnTop", QStringLiteral("Keep on top"), QKeySequence(Qt::CTRL | Qt::Key_K),
                    QStringLiteral("Put / remove this note on top of all windows"));
    N3 = separator("N3");

    mnuTileBkgd = submenu("mnuTileBkgd", QStringLiteral("Image bkgd"));
    // Submenu entries are added only to their submenu, so they stay out of m_items.
    mnuTileOn = new QAction(QStringLiteral("Bmp on"), this);
    mnuTileOn->setObjectName(QStringLiteral("mnuTileOn"));
    mnuIsTiled = new QAction(QStringLiteral("Tile"), this);
    mnuIsTiled->setObjectName(QStringLiteral("mnuIsTiled"));
    mnuTileChoose = new QAction(QStringLiteral("Choose..."), this);
    mnuTileChoose->setObjectName(QStringLiteral("mnuTileChoose"));
    mnuTileBkgd->addActions({mnuTileOn, mnuIsTiled, mnuTileChoose});

    mnuMakeDef = item("mnuMakeDef", QStringLiteral("&Make default"), QKeySequence(Qt::CTRL | Qt::Key_M),
                      QStringLiteral("Click here to cause future new blank notes\n"
                                     "to look like this note.\n"
                                     "\n"
                                     "The default font will be the font of the current \n"
                                     "cursor position, or the currently selected text."));
    N14 = separator("N14");
    // N14 shows only in the one-column menu; NotePopupPopup switches it on and off.
    N14->setVisible(false);

    mnuPrint = submenu("mnuPrint", QStringLiteral("Print"));
    mnuPrich = new QAction(QStringLiteral("Rich text"), this);
    mnuPrich->setObjectName(QStringLiteral("mnuPrich"));
    mnuPrich->setShortcut(QKeySequence(Qt::Key_F5));
    mnuPtext = new QAction(QStringLiteral("Plain text"), this);
    mnuPtext->setObjectName(QStringLiteral("mnuPtext"));
    mnuPtext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    mnuPgraphic = new QAction(QStringLiteral("Graphic"), this);
    mnuPgraphic->setObjectName(QStringLiteral("mnuPgraphic"));
    mnuPgraphic->setEnabled(false);
    mnuPrint->addActions({mnuPrich, mnuPtext, mnuPgraphic});

    mnuFileSave = item("mnuFileSave", QStringLiteral("Quick&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuImport = item("mnuImport", QStringLiteral("Import/New..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuExport = item("mnuExport", QStringLiteral("Export to..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    mnuEmail = item("mnuEmail", QStringLiteral("&Email..."), QKeySequence(Qt::CTRL | Qt::Key_E),
                    QStringLiteral("Email this note"));
    N5 = separator("N5");
    mnuDate = item("mnuDate", QStringLiteral("Insert &Date"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),
                   QStringLiteral("Insert current date at cursor"));
    mnuTime = item("mnuTime", QStringLiteral("Insert Tim&e"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),
                   QStringLiteral("Insert current time at cursor"));
    mnuAlarm = item("mnuAlarm", QStringLiteral("&Alarm..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
    mnuPassword = item("mnuPassword", QStringLiteral("Password..."), QKeySequence());
    N11 = separator("N11");
    mnuSpawn = item("mnuSpawn", QStringLiteral("New note"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuPrefs = item("mnuPrefs", QStringLiteral("&Prefs..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuHelp = item("mnuHelp", QStringLiteral("&Help"), QKeySequence(Qt::Key_F1));
    N6 = separator("N6");
    mnuCloseNote = item("mnuCloseNote", QStringLiteral("Close note"), QKeySequence());
    mnuExitProg = item("mnuExitProg", QStringLiteral("E&xit program"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
                       QStringLiteral("Exit Plim Notes\n\nAll altered notes will be saved"));

    // Their check marks are set from the note state in NotePopupPopup.
    for (QAction* checkable : {mnuWrap, mnuStick, mnuOnTop, mnuPassword, mnuTileOn, mnuIsTiled})
        checkable->setCheckable(true);

    m_menu->addActions(m_items);
    // Forwards the menu's own signal as this object's aboutToShow.
    connect(m_menu, &QMenu::aboutToShow, this, &NotePopup::aboutToShow);
    connect(m_menu, &QMenu::aboutToHide, this, &NotePopup::afterHide);
    // This must come after m_items is complete, because the columns are filled from it.
    buildWidePopup();
}

NotePopup::~NotePopup()
{
    // The columns only show the items; the one-column menu owns the submenus.
    delete m_widePopup;
    // Neither the wide popup nor the one-column menu has a parent, so both are deleted here, and
    // the columns go with the popup. The actions are children of this object and are deleted after
    // this body, by the QObject destructor.
    delete m_menu;
}

QAction* NotePopup::item(const char* name, const QString& caption, const QKeySequence& shortcut, const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // Without a hint the item has neither a tooltip nor a status tip.
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    m_items.append(action);
    return action;
}

QAction* NotePopup::separator(const char* name)
{
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setSeparator(true);
    m_items.append(action);
    return action;
}

QMenu* NotePopup::submenu(const char* name, const QString& caption)
{
    auto* menu = new QMenu(caption, m_menu);
    menu->setObjectName(QLatin1String(name));
    // The submenu's item carries the same name, so it can be found by name among the items.
    menu->menuAction()->setObjectName(QLatin1String(name));
    // m_items holds the submenu's item, not the submenu itself.
    m_items.append(menu->menuAction());
    return menu;
}

void NotePopup::buildWidePopup()
{
    auto* popup = new TwoColumnPopup([this] { afterHide(); });
    m_widePopup = popup;
    m_widePopup->setObjectName(QStringLiteral("NotePopupWide"));
    auto* layout = new QHBoxLayout(m_widePopup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_leftColumn = embeddedMenu(m_widePopup);
    m_rightColumn = embeddedMenu(m_widePopup);
    // Items before Print go into the left column; Print and everything after it go into the right.
    const int breakAt = int(m_items.indexOf(mnuPrint->menuAction()));
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) == N14)
            continue; // the column break replaces it
        (i < breakAt ? m_leftColumn : m_rightColumn)->addAction(m_items.at(i));
    }
    // The bar a column break draws.
    auto* bar = new QFrame(m_widePopup);
    bar->setFrameShape(QFrame::VLine);
    bar->setFrameShadow(QFrame::Sunken);

    layout->addWidget(m_leftColumn);
    layout->addWidget(bar);
    layout->addWidget(m_rightColumn);
    // Called after the columns are filled, so mnemonic and nearest-item searches see their items.
    popup->setColumns(m_leftColumn, m_rightColumn);

    for (QMenu* column : {m_leftColumn, m_rightColumn}) {
        // Choosing an item hides the column it sits in; the whole popup closes with it.
        connect(column, &QMenu::triggered, m_widePopup, &QWidget::hide);
    }
}

QList<QAction*> NotePopup::shortcutActions() const
{
    QList<QAction*> result;
    // Separators carry no shortcut and are left out.
    for (QAction* action : m_items) {
        if (!action->shortcut().isEmpty())
            result.append(action);
    }
    // Submenu entries are not in m_items, so they are collected here, including Print's F5 and
    // Ctrl+F5 items.
    for (QMenu* sub : {mnuTileBkgd, mnuPrint}) {
        const QList<QAction*> subActions = sub->actions();
        for (QAction* action : subActions) {
            if (!action->shortcut().isEmpty())
                result.append(action);
        }
    }
    return result;
}

void NotePopup::attachTo(QWidget* noteWindow) const
{
    // Actions added to a window fire their shortcuts while that window is active. The same actions
    // go to every note window, so one command serves all notes.
    noteWindow->addActions(shortcutActions());
}

void NotePopup::NotePopupPopup(const NoteMenuState& state)
{
    // With no note open, the items keep whatever the last note set.
    if (!state.hasNote)
        return;
    mnuCopy->setEnabled(state.selectionLength >= 1);
    // Cut is enabled exactly when Copy is.
    mnuCut->setEnabled(mnuCopy->isEnabled());
    mnuUndo->setEnabled(state.canUndo);

    mnuStick->setChecked(state.snapping);
    mnuWrap->setChecked(state.wordWrap);
    mnuOnTop->setChecked(state.onTop);
    mnuPassword->setChecked(state.passwordOn);
    mnuTileOn->setChecked(state.transparent);
    mnuIsTiled->setChecked(state.tiled);

    mnuCloseNote->setText(state.closeDeletes ? QStringLiteral("Delete note") : QStringLiteral("Close note"));
    // Icons are always tiled.
    mnuIsTiled->setEnabled(upperExtension(state.picturePath) != QLatin1String(".ICO"));

    // popupAt reads this to choose which form to show.
    m_wide = state.menuWide;
    // In two columns, the bar stands where N14 would be.
    N14->setVisible(!m_wide);
}

void NotePopup::popupAt(const QPoint& globalPos, const NoteMenuState& state)
{
    NotePopupPopup(state);
    // QMenu::popup emits aboutToShow itself. The wide popup has no such signal, so it is emitted
    // by hand below.
    if (!m_wide) {
        m_menu->popup(globalPos);
        return;
    }
    emit aboutToShow();
    // An earlier choice hid the column it was made in.
    m_leftColumn->setVisible(true);
    m_rightColumn->setVisible(true);
    // The columns are sized by their items as they are now (captions change), both as high as the taller one.
    m_widePopup->ensurePolished();
    const QSize left = m_leftColumn->sizeHint();
    const QSize right = m_rightColumn->sizeHint();
    const int height = qMax(left.height(), right.height());
    m_leftColumn->setFixedSize(left.width(), height);
    m_rightColumn->setFixedSize(right.width(), height);
    m_widePopup->layout()->activate();
    m_widePopup->adjustSize();
    QRect frame(globalPos, m_widePopup->sizeHint());
    // With no screen at the point, the popup opens there unmoved.
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect available = screen->availableGeometry();
        // With an available area of 0..1919 by 0..1079, a 400x300 popup at (1800, 900) would end
        // at x 2199 and y 1199. It is therefore moved to end at x 1799 and y 899, opening to the
        // left of and above the point. The last two lines keep its top-left corner on the screen
        // when it is larger than the area.
        if (frame.right() > available.right())
            frame.moveRight(qMax(available.left(), globalPos.x() - 1));
        if (frame.bottom() > available.bottom())
            frame.moveBottom(qMax(available.top() + frame.height() - 1, globalPos.y() - 1));
        frame.moveLeft(qMax(frame.left(), available.left()));
        frame.moveTop(qMax(frame.top(), available.top()));
    }
    // Resets the key column and clears the highlights before the popup shows.
    static_cast<TwoColumnPopup*>(m_widePopup)->start();
    m_widePopup->move(frame.topLeft());
    m_widePopup->show();
}

bool NotePopup::isShown() const
{
    // Either form counts as shown.
    return m_menu->isVisible() || m_widePopup->isVisible();
}

void NotePopup::afterHide()
{
    // The edit items are only greyed while the menu shows; their shortcuts always reach the commands, which check
    // the selection themselves.
    mnuUndo->setEnabled(true);
    mnuCut->setEnabled(true);
    mnuCopy->setEnabled(true);
    // Emitted for both forms: the menu's aboutToHide and the wide popup's hideEvent both lead
    // here.
    emit aboutToHide();
}
