#pragma once

#include "widgets/HintGeometry.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPainterPath;
class SoundPlayer;

// The balloon in which the program shows every hint: a rounded body with a soft shadow and a tail
// that points at the cursor, announced by the hint sound. One window shows one hint at a time; it is
// moved, resized and repainted for each.
class TPNHints final : public QWidget {
    Q_OBJECT

public:
    explicit TPNHints(const THintStyle& style, SoundPlayer* player = nullptr, QWidget* parent = nullptr);
    // Stops the hint sound, when there is one, so that it does not outlive its balloon.
    ~TPNHints() override;

    void setSoundPlayer(SoundPlayer* player) { m_player = player; }
    const THintStyle& style() const { return m_style; }

    // The window's size for a hint, word-wrapped at maxWidth, at (0, 0).
    QRect CalcHintRect(int maxWidth, const QString& hint) const;
    // Shows hint next to the cursor (global coordinates), with color as background and textColor for the
    // letters when they are valid; otherwise in the normal hint colours.
    void ActivateHint(const QString& hint, QPoint cursor, const QColor& color = QColor(),
                      const QColor& textColor = QColor());

    QString hintText() const { return m_hint; }
    int quadrant() const { return m_quadrant; }
    QRect bodyRect() const { return m_body; }
    QRect textRect() const { return m_textRect; }
    QColor hintColor() const { return m_color; }
    QColor hintTextColor() const { return m_textColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textFlags() const;
    HintLayout layoutFor(int maxWidth, const QString& hint) const;
    QPainterPath balloonPath(int shift) const;
    QRegion outlineMask() const;
    void renderShadow();

    THintStyle m_style;
    SoundPlayer* m_player = nullptr;
    QString m_hint;
    QColor m_color;
    QColor m_textColor;
    int m_quadrant = 2;
    int m_radius = 15;
    QRect m_body;
    QRect m_textRect;
    QImage m_shadow;
};

// An item view that works out the hint of a line when it is asked for, rather than keeping it in its model: the
// balloon asks it for the hint of the line under the pointer.
class LineHintSource {
public:
    struct Hint {
        QString text;     // empty where there is no line, or it has no hint
        QColor color;     // the balloon's background; invalid for the normal hint colour
        QColor textColor; // its letters; invalid for the normal hint text colour
    };
    virtual ~LineHintSource() = default;
    // `pos` is in the view's viewport.
    virtual Hint lineHintAt(const QPoint& pos) const = 0;
};

// Replaces the standard tool tips of the whole application with the balloon: an application-wide event
// filter takes every tool tip request, waits for the hint pause and shows the widget's tool tip (or an
// item view's line tool tip, or a header section's) in a TPNHints window, and hides it after the hide pause, on a
// click, a key or when the pointer leaves the widget.
class BalloonHints final : public QObject {
    Q_OBJECT

public:
    // A line of an item view may give its balloon its own background colour under this role.
    static constexpr int HintColorRole = Qt::UserRole + 0x4849;

    // The one instance, created and installed on first use; it lives as long as the application.
    static BalloonHints* instance();
    ~BalloonHints() override;

    // Stores the style and re-creates the hint window with it.
    void setStyle(const THintStyle& style);
    const THintStyle& style() const { return m_style; }

    // Plays the hint sound; it must outlive the hints, or be taken back with nullptr.
    void setSoundPlayer(SoundPlayer* player);

    // Delay before a hint shows, in ms; below 0 hints never pop up on their own.
    void setHintPause(int ms) { m_hintPause = ms; }
    int hintPause() const { return m_hintPause; }
    void setHidePause(int ms) { m_hidePause = ms; }
    int hidePause() const { return m_hidePause; }

    // Shows a hint for widget at once, as if its tool tip were due.
    void showHint(QWidget* widget, const QString& text, QPoint globalPos, const QColor& color = QColor(),
                  const QColor& textColor = QColor());
    void hideHint();

    // The current hint window; nullptr until a hint has shown since the last style change.
    TPNHints* hintWindow() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BalloonHints(QObject* parent);
    bool handleToolTip(QWidget* widget, const QPoint& pos, const QPoint& globalPos);
    void showPending();
    void expire();
    void destroyWindow();

    THintStyle m_style;
    SoundPlayer* m_player = nullptr;
    int m_hintPause = HintGeometry::BigHintsPause;
    int m_hidePause = HintGeometry::HidePause;
    QPointer<TPNHints> m_window;

    QTimer m_showTimer;
    QTimer m_hideTimer;
    QPointer<QWidget> m_pendingWidget;
    QString m_pendingText;
    QPoint m_pendingPos;
    QColor m_pendingColor;
    QColor m_pendingTextColor;
    QPointer<QWidget> m_shownWidget;
    QString m_shownText;
    // A widget whose hint ran out stays quiet until the pointer leaves it.
    QPointer<QWidget> m_expiredWidget;
};

// Stores the hint style and makes the balloon the application's hint window.
void SetHintStyle(THintShape shape, quint8 shadowSize, bool tail, THintAlignment alignment, const QString& sound);

// The program's own hints, at start and whenever the preferences change: a rounded balloon with a
// 5-pixel shadow and a tail, text to the left, the hint sound only while sound effects are on, shown
// after the big-hints pause and for 7 seconds.
void installProgramHints(const QString& hintSound, bool soundEffects, bool bigHints, SoundPlayer* player);
