#pragma once

// How many of the dialogs that hold alarms back (alarm editor, preferences, e-mail, title prompt)
// are open. Note alarms do nothing while it is above zero. Dialogs hold a Guard for as long as
// they are open, so the count comes down on every way out, exceptions included.
class OpenDialogCount final {
public:
    OpenDialogCount() = default;
    OpenDialogCount(const OpenDialogCount&) = delete;
    OpenDialogCount& operator=(const OpenDialogCount&) = delete;

    // The one count the running program uses.
    static OpenDialogCount& program();

    int value() const { return m_count; }
    bool anyOpen() const { return m_count > 0; }

    class Guard final {
    public:
        explicit Guard(OpenDialogCount& count = OpenDialogCount::program())
            : m_count(&count)
        {
            ++m_count->m_count;
        }
        ~Guard() { release(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        // Lowers the count now rather than at destruction; later calls do nothing.
        void release()
        {
            if (m_count) {
                --m_count->m_count;
                m_count = nullptr;
            }
        }

    private:
        OpenDialogCount* m_count;
    };

private:
    int m_count = 0;
};
