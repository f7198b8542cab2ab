/*
 * Lists the store's books and notes as a text table or as JSON. collect reads every located note,
 * open and closed, groups consecutive notes by book, adds the books that have no notes and sorts
 * the books by name. table and json then render that same list. Colour, geometry and alarm appear
 * only for notes that read, and alarm texts and next-alarm times are computed against the
 * context's now. state, alarmKind and nextAlarm are static and serve both renderings.
 */
#include "tool/StoreListing.h"

#include "alarm/AlarmRules.h"
#include "store/BgrColor.h"
#include "store/DayCount.h"
#include "store/LocalPath.h"
#include "store/NoteFileNames.h"
#include "store/NotebookStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

namespace {

// A local date and time without a zone, used for the JSON times.
const QString kIsoFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString kTableTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");
// Index 0 is Sunday; chosenDays maps position i of AlDays to kDayNames[i].
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// An unreadable note has no record, so its title is taken from the file name without its last
// suffix.
QString title(const StoreNote& note)
{
    if (note.readable)
        return note.record.MyTitle;
    return LocalPath::forDisplay(NoteFileNames::titleFromFileName(QFileInfo(note.path).completeBaseName()));
}

QString colourText(int bgr)
{
    // The stored BGR value is shown as #rrggbb.
    return BgrColor::toQColor(bgr).name(QColor::HexRgb);
}

QDateTime alarmDateTime(const AlarmFields& alarm)
{
    // The day and the time of day are stored apart and converted separately.
    return QDateTime(DayCounts::toDate(alarm.AlDate), DayCounts::toTime(alarm.AlTime));
}

QStringList chosenDays(const QString& alDays)
{
    QStringList days;
    // "0100010" gives Mon and Fri. A shorter string is read only as far as it goes, and any
    // character other than '1' leaves that day unchosen.
    for (int i = 0; i < 7 && i < alDays.size(); ++i) {
        if (alDays.at(i) == QLatin1Char('1'))
            days.append(QLatin1String(kDayNames[i]));
    }
    return days;
}

QString alarmText(const AlarmFields& alarm, const QDateTime& now)
{
    const QString kind = StoreListing::alarmKind(alarm);
    // No alarm gives an empty cell. An unknown kind shows its raw AlType in parentheses, without
    // times.
    if (kind == QLatin1String("none") || kind == QLatin1String("other"))
        return kind == QLatin1String("other") ? QStringLiteral("other (%1)").arg(alarm.AlType) : QString();
    const QDateTime next = StoreListing::nextAlarm(alarm, now);
    QString text = kind + QLatin1Char(' ');
    // A weekday alarm shows its chosen days and time of day; the other kinds show a full date and
    // time.
    if (alarm.AlType == AlarmRules::Weekdays) {
        const QStringList days = chosenDays(alarm.AlDays);
        text += (days.isEmpty() ? QStringLiteral("no day") : days.join(QLatin1Char(','))) + QLatin1Char(' ') +
                DayCounts::toTime(alarm.AlTime).toString(QStringLiteral("HH:mm"));
    } else {
        text += alarmDateTime(alarm).toString(kTableTimeFormat);
    }
    // ", past" appears whenever nextAlarm finds nothing, including a weekday alarm with no day
    // chosen.
    text += next.isValid() ? QStringLiteral(", next ") + next.toString(kTableTimeFormat) : QStringLiteral(", past");
    return text;
}

QString geometryText(const QRect& geometry)
{
    // Width 300, height 200, left 10 and top -5 give "300x200+10-5". A negative coordinate brings
    // its own sign, so no '+' is added.
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(geometry.width())
        .arg(geometry.height())
        .arg(geometry.left() < 0 ? QString() : QStringLiteral("+"))
        .arg(geometry.left())
        .arg(geometry.top() < 0 ? QString() : QStringLiteral("+"))
        .arg(geometry.top());
}

QJsonObject alarmJson(const AlarmFields& alarm, const QDateTime& now)
{
    QJsonObject json;
    const QString kind = StoreListing::alarmKind(alarm);
    json[QStringLiteral("kind")] = kind;
    // No alarm yields only the kind. An unknown kind adds just its code. Every other kind adds its
    // time, next (null when none), program, programOnly and sound.
    if (kind == QLatin1String("none"))
        return json;
    if (kind == QLatin1String("other")) {
        json[QStringLiteral("code")] = alarm.AlType;
        return json;
    }
    if (alarm.AlType == AlarmRules::Weekdays) {
        json[QStringLiteral("days")] = QJsonArray::fromStringList(chosenDays(alarm.AlDays));
        json[QStringLiteral("time")] = DayCounts::toTime(alarm.AlTime).toString(QStringLiteral("HH:mm:ss"));
    } else {
        json[QStringLiteral("time")] = alarmDateTime(alarm).toString(kIsoFormat);
    }
    const QDateTime next = StoreListing::nextAlarm(alarm, now);
    json[QStringLiteral("next")] = next.isValid() ? QJsonValue(next.toString(kIsoFormat)) : QJsonValue();
    json[QStringLiteral("program")] = alarm.AlEXEfile;
    json[QStringLiteral("programOnly")] = alarm.AlEXEonly;
    json[QStringLiteral("sound")] = alarm.AlSoundFile;
    return json;
}

} // namespace

StoreListing::StoreListing(const ToolContext& context)
    : m_context(context)
{}

QString StoreListing::state(const StoreNote& note)
{
    // The checks run in this order, so a closed file always reads "closed" and an unreadable open
    // one "unreadable", whatever its record says.
    if (note.closed)
        return QStringLiteral("closed");
    if (!note.readable)
        return QStringLiteral("unreadable");
    if (!note.record.visible)
        return QStringLiteral("hidden");
    return note.record.PlimOn ? QStringLiteral("plimmed") : QStringLiteral("shown");
}

QString StoreListing::alarmKind(const AlarmFields& alarm)
{
    switch (alarm.AlType) {
    case AlarmRules::NoAlarm:
        return QStringLiteral("none");
    case AlarmRules::OneTime:
        return QStringLiteral("one time");
    case AlarmRules::Countdown:
        return QStringLiteral("countdown");
    case AlarmRules::Weekdays:
        return QStringLiteral("weekdays");
    default:
        return QStringLiteral("other");
    }
}

QDateTime StoreListing::nextAlarm(const AlarmFields& alarm, const QDateTime& now)
{
    switch (alarm.AlType) {
    case AlarmRules::OneTime:
    case AlarmRules::Countdown: {
        // A one-time or countdown alarm is next only if its moment is not before now.
        const QDateTime at = alarmDateTime(alarm);
        return at >= now ? at : QDateTime();
    }
    case AlarmRules::Weekdays: {
        const QTime time = DayCounts::toTime(alarm.AlTime);
        // Today and the next seven days are tried, so today's weekday is still found a week later.
        // With only Monday chosen at 08:00 and now Monday 09:00, offset 0 is already past, offsets
        // 1 to 6 are not chosen, and offset 7 gives the next Monday.
        for (int offset = 0; offset <= 7; ++offset) {
            const QDate day = now.date().addDays(offset);
            const QDateTime at(day, time);
            if (AlarmRules::isWeekdayChosen(alarm.AlDays, day) && at >= now)
                return at;
        }
        return QDateTime();
    }
    default:
        return QDateTime();
    }
}

QList<StoreListing::Book> StoreListing::collect(QTextStream& err) const
{
    const NotebookStore store(m_context.programDirectory);
    QList<Book> books;
    // The names left after the notes are grouped are the books without notes.
    QStringList names = store.books();
    const QList<StoreNote> located = StoreNotes::locate(store, true);
    // Books come from the located notes' order, which is sorted; empty books are added after.
    for (StoreNote note : located) {
        StoreNotes::read(note);
        // Only entries that are not files are dropped. Unreadable note files stay in the list and
        // show as "unreadable".
        if (!note.isFile) {
            err << "plimnotes-tool: skipped " << QDir::toNativeSeparators(LocalPath::forDisplay(note.path)) << ": "
                << note.problem << '\n';
            continue;
        }
        // A new book starts whenever the book name changes, so a book's notes form one group only
        // while they stay together in the located order.
        if (books.isEmpty() || books.last().name != note.book)
            books.append(Book{note.book, {}});
        books.last().notes.append(note);
        names.removeAll(note.book);
    }
    for (const QString& name : names)
        books.append(Book{name, {}});
    // Books are compared ignoring case, with a case-sensitive tie-break, so "notes" and "Notes"
    // always come out in the same order.
    std::sort(books.begin(), books.end(), [](const Book& a, const Book& b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return books;
}

QString StoreListing::table(const QList<Book>& books) const
{
    const NotebookStore store(m_context.programDirectory);
    const QStringList headers = {QStringLiteral("Book"),   QStringLiteral("Title"),    QStringLiteral("State"),
                                 QStringLiteral("Colour"), QStringLiteral("Geometry"), QStringLiteral("Alarm"),
                                 QStringLiteral("File")};
    QList<QStringList> rows;
    for (const Book& book : books) {
        // A book without notes still gets one row, with "(no notes)" as its title.
        if (book.notes.isEmpty())
            rows.append({LocalPath::forDisplay(book.name), QStringLiteral("(no notes)"), QString(), QString(),
                         QString(), QString(), QString()});
        for (const StoreNote& note : book.notes) {
            const bool known = note.readable;
            // The File column is relative to the store, and Colour, Geometry and Alarm stay blank
            // for a note that did not read.
            rows.append({LocalPath::forDisplay(book.name), NoteFileNames::lineTextForTitle(title(note)), state(note),
                         known ? colourText(note.record.color) : QString(),
                         known ? geometryText(note.record.geometry) : QString(),
                         known ? alarmText(note.record.alarm, m_context.now) : QString(),
                         LocalPath::forDisplay(ToolSupport::storeRelative(store, note.path))});
        }
    }

    QList<int> widths;
    // Each column starts as wide as its header and grows to its longest cell, counted in UTF-16
    // units.
    for (const QString& header : headers)
        widths.append(int(header.size()));
    for (const QStringList& row : rows) {
        for (int column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], int(row.at(column).size()));
    }
    // Every cell but the last is padded to its column width plus two blanks. The last cell is left
    // as is, and trailing blanks are trimmed, so an empty last cell leaves no padding at the end
    // of the line.
    auto line = [&widths](const QStringList& cells) {
        QString text;
        for (int column = 0; column < cells.size(); ++column) {
            const bool last = column == cells.size() - 1;
            text += last ? cells.at(column) : cells.at(column).leftJustified(widths.at(column) + 2);
        }
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text + QLatin1Char('\n');
    };
    QString text = line(headers);
    QStringList rule;
    // The rule under the headers is one run of dashes per column, as wide as that column.
    for (int width : widths)
        rule.append(QString(width, QLatin1Char('-')));
    text += line(rule);
    for (const QStringList& row : rows)
        text += line(row);
    return text;
}

QJsonDocument StoreListing::json(const QList<Book>& books) const
{
    const NotebookStore store(m_context.programDirectory);
    QJsonArray bookList;
    for (const Book& book : books) {
        QJsonArray notes;
        for (const StoreNote& note : book.notes) {
            QJsonObject json;
            json[QStringLiteral("title")] = title(note);
            // Unlike the table, the file here is the note's full path in display form, not a
            // store-relative one.
            json[QStringLiteral("file")] = LocalPath::forDisplay(note.path);
            json[QStringLiteral("state")] = state(note);
            // The problem key appears only when the read left one.
            if (!note.problem.isEmpty())
                json[QStringLiteral("problem")] = note.problem;
            if (note.readable) {
                const NoteRecord& record = note.record;
                json[QStringLiteral("colour")] = colourText(record.color);
                QJsonObject geometry;
                geometry[QStringLiteral("left")] = record.geometry.left();
                geometry[QStringLiteral("top")] = record.geometry.top();
                geometry[QStringLiteral("width")] = record.geometry.width();
                geometry[QStringLiteral("height")] = record.geometry.height();
                json[QStringLiteral("geometry")] = geometry;
                json[QStringLiteral("onTop")] = record.OnTop;
                json[QStringLiteral("alarm")] = alarmJson(record.alarm, m_context.now);
            }
            notes.append(json);
        }
        QJsonObject json;
        json[QStringLiteral("name")] = LocalPath::forDisplay(book.name);
        json[QStringLiteral("directory")] = LocalPath::forDisplay(store.bookDirectory(book.name));
        json[QStringLiteral("notes")] = notes;
        bookList.append(json);
    }
    QJsonObject root;
    // The store path is given as rootPath returns it, without the display conversion used for book
    // paths.
    root[QStringLiteral("store")] = store.rootPath();
    root[QStringLiteral("books")] = bookList;
    return QJsonDocument(root);
}

int StoreListing::run(bool asJson, QTextStream& out, QTextStream& err) const
{
    if (!ToolSupport::requireStore(NotebookStore(m_context.programDirectory), err))
        return ExitFailure;
    const QList<Book> books = collect(err);
    // Both forms go to out. Notes skipped by collect have already been reported on err, and the
    // exit code is success even then.
    out << (asJson ? QString::fromUtf8(json(books).toJson(QJsonDocument::Indented)) : table(books));
    return ExitSuccess;
}
