#pragma once

#include <QList>
#include <QString>

// The 16 custom colours of the colour dialog (entries ColorA to ColorP, 0x00BBGGRR) and their
// file cColors.txt: one "ColorA=FFF5C1" line per entry, CR LF line ends.
class CustomColors final {
public:
    static constexpr int kCount = 16;

    CustomColors();

    QList<int> colors() const { return m_colors; }
    void setColors(const QList<int>& colors);

    // Line i replaces entry i when it is not empty and holds a colour; lines past the 16th are ignored.
    void read(const QByteArray& text);
    bool readFile(const QString& path);
    QByteArray write() const;
    bool writeFile(const QString& path, QString* error = nullptr) const;

    static QString entryName(int index);

private:
    QList<int> m_colors;
};
