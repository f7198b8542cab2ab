#pragma once

#include "mail/MailPasswordStore.h"

// The desktop's secret store through QtKeychain: Secret Service or KWallet on Linux, the
// credential store on Windows. Never QtKeychain's fallback into a plain settings file.
class KeychainPasswordStore final : public MailPasswordStore {
public:
    // How long a store that does not answer is waited for.
    static constexpr int timeOutMs = 30000;

    Result read(const QString& key) override;
    bool write(const QString& key, const QString& password, QString* error = nullptr) override;
};
