#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace support {

// While alive, the calling thread is held to file modes as the app's user is, also when the tests run
// as root: root's override of read, write and search permissions (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) is taken off the thread's effective capabilities and given back at the end. A
// file of mode 000 then cannot be opened, so tests of unreadable files mean the same under root.
class HeldToFileModes
{
public:
    HeldToFileModes()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~HeldToFileModes()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    HeldToFileModes(const HeldToFileModes &) = delete;
    HeldToFileModes &operator=(const HeldToFileModes &) = delete;

    // Whether a file of mode 000 is now refused to this thread.
    bool holds() const { return m_lowered || ::geteuid() != 0; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace support
