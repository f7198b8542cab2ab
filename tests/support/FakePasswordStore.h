/*
 * Keeps passwords in a hash the test can fill and read back. Clearing available makes every read
 * and write fail with the same message. reads logs each key asked for, in order, including reads
 * that fail.
 */
#pragma once

#include "mail/MailPasswordStore.h"

#include <QHash>
#include <QStringList>

// A secret store the test fills, switches off, and reads back.
class FakePasswordStore final : public MailPasswordStore {
public:
    bool available = true;
    QHash<QString, QString> kept;
    QStringList reads;

    Result read(const QString& key) override
    {
        reads << key;
        if (!available)
            return {Status::Unavailable, {}, QStringLiteral("no secret service is running")};
        if (!kept.contains(key))
            return {Status::NotFound, {}, {}};
        return {Status::Found, kept.value(key), {}};
    }
    bool write(const QString& key, const QString& password, QString* error) override
    {
        if (!available) {
            if (error)
                *error = QStringLiteral("no secret service is running");
            return false;
        }
        // Reached only while available; a second write for the same key replaces the first
        // password.
        kept.insert(key, password);
        return true;
    }
};
