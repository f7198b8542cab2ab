#pragma once

#include <QString>

// Where the mail server's password is kept between sessions: the desktop's secret store (Secret
// Service, KWallet, the Windows credential store). Never a file of the program's own. Calls
// wait for the store, running the event loop meanwhile, but never longer than a bounded time.
class MailPasswordStore {
public:
    enum class Status {
        Found,
        NotFound,    // the store works and holds no password under the key
        Unavailable, // there is no store, or it refused; `error` says why
    };
    struct Result {
        Status status = Status::NotFound;
        QString password;
        QString error;
    };

    virtual ~MailPasswordStore() = default;

    virtual Result read(const QString& key) = 0;
    // False, with the reason, when the store could not keep it.
    virtual bool write(const QString& key, const QString& password, QString* error = nullptr) = 0;
};
