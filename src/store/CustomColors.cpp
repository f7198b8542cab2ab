/*
 * Holds the 16 custom dialog colours, starting from four built-in colours, and turns them into
 * text lines and back, with writeFile going through SafeFile::write. read() matches entries by
 * line position, not by the name before the equals sign.
 */
#include "store/CustomColors.h"

#include "store/SafeFile.h"

#include <QFile>

CustomColors::CustomColors()
{
    const int designed[] = {0xFFF5C1, 0xEBEAFF, 0xBFFFC6, 0xBFFCFF};
    // (i / 2) % 4 gives each built-in colour to two neighbouring entries and then repeats: entries
    // 0 and 1 get the first, 2 and 3 the second, 8 and 9 the first again.
    for (int i = 0; i < kCount; ++i)
        m_colors.append(designed[(i / 2) % 4]);
}

void CustomColors::setColors(const QList<int>& colors)
{
    for (int i = 0; i < kCount && i < colors.size(); ++i)
        m_colors[i] = colors.at(i);
}

QString CustomColors::entryName(int index)
{
    return QStringLiteral("Color") + QChar(u'A' + index);
}

void CustomColors::read(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < kCount && i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int equals = line.indexOf('=');
        if (line.isEmpty() || equals < 0)
            continue;
        bool ok = false;
        // "ColorB=EBEAFF" parses as 0xEBEAFF; the name is never compared, and an unparsable value
        // or one above 0xFFFFFF leaves the entry unchanged.
        const int color = line.mid(equals + 1).toInt(&ok, 16);
        if (ok && color >= 0 && color <= 0xFFFFFF)
            m_colors[i] = color;
    }
}

bool CustomColors::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    read(file.read(64 * 1024));
    return true;
}

QByteArray CustomColors::write() const
{
    QByteArray text;
    for (int i = 0; i < kCount; ++i) {
        text += entryName(i).toLatin1() + '=' +
                QByteArray::number(m_colors.at(i), 16).toUpper().rightJustified(6, '0') + "\r\n";
    }
    return text;
}

bool CustomColors::writeFile(const QString& path, QString* error) const
{
    return SafeFile::write(path, write(), error);
}
