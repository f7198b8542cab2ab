#include "platform/StoreLock.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

// The file is opened without sharing and deleted when its handle closes, which the system does
// for a process that ends in any way; a second open fails while the holder lives.
StoreLock::Result StoreLock::tryLock()
{
    if (isLocked())
        return Result::Acquired;
    const std::wstring path = QDir::toNativeSeparators(m_path).toStdWString();
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Access is also denied to a file whose holder is just closing it (it is being deleted);
        // a directory the user cannot write to denies it with no file there.
        const DWORD error = ::GetLastError();
        const bool held =
            error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && QFileInfo::exists(m_path));
        return held ? Result::Busy : Result::Unavailable;
    }
    m_handle = reinterpret_cast<qintptr>(handle);
    return Result::Acquired;
}

void StoreLock::unlock()
{
    if (!isLocked())
        return;
    ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
}
