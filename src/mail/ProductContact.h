#pragma once

#include "Version.h"

#include <QString>

// How the product is reached: shown in the footer of every mailed note and offered as the first
// entry of a new address book. Addresses under example.org are reserved, so they never reach a
// stranger until the real ones are filled in here.
namespace ProductContact {

inline QString webAddress()
{
    return QStringLiteral("https://plimnotes.example.org/");
}

inline QString emailAddress()
{
    return QStringLiteral("plimnotes@example.org");
}

// The major and minor numbers of the program version, as in "1.0".
inline QString shortVersion()
{
    return QStringLiteral(PLIM_VERSION_TEXT).section(QLatin1Char('.'), 0, 1);
}

} // namespace ProductContact
