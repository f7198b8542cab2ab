#pragma once

#include <QRect>
#include <QString>

// Day counts since 1899-12-30, the fraction being the time of day: the form in which note
// files and the alarm logic keep dates and times.
using DayCount = double;

// The alarm settings of one note. Saved in the note file except the two run-time flags.
struct AlarmFields {
    int AlType = 0;          // 0 none, 1 one time, 2 countdown, 3 weekdays
    DayCount AlDateTime = 0; // AlDate + AlTime
    DayCount AlDate = 0;     // whole days
    DayCount AlTime = 0;     // fraction of a day
    QString AlDays;          // 7 characters "0"/"1", Sunday first
    int AlChkFreq = 0;       // seconds between checks while armed
    int AlSndFreq = 0;       // seconds between signals while ringing
    QString AlSoundFile;
    QString AlEXEfile;
    bool AlEXEonly = false;
    bool AlForToday = false; // not saved: armed for today
    bool AlGo = false;       // not saved: ringing
};

// Everything a note file stores besides the rich text body, plus the note's file names.
// Colours are 0x00BBGGRR.
struct NoteRecord {
    QString MyTitle;
    QString Fname;
    QString ExportFname;
    int color = 0xBFFFFF;
    QRect geometry{0, 0, 169, 187};
    bool PlimOn = false;
    bool OnTop = false;
    bool visible = true;
    bool Stacked = false;
    int PW = 0;
    int PX = 0;
    int PY = 0;
    bool wordWrap = true;
    bool Transp = false;
    QString MyTileBmpFile;
    bool IsTiled = false;
    int PrevH = 0;
    AlarmFields alarm;
};
