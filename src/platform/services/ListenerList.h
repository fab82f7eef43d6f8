#pragma once

#include <algorithm>
#include <vector>

#include <QtGlobal>

namespace platform {

// The listeners of an outside service, held without ownership. A listener is added once however
// often it is added. Delivery walks the listeners registered when it starts and skips any that a
// listener removed meanwhile, so a listener may remove itself or others from inside a callback; a
// listener must remove itself before it is destroyed.
template <typename Listener> class ListenerList
{
public:
    void add(Listener *listener)
    {
        if (listener && !contains(listener))
            m_entries.push_back({m_nextId++, listener});
    }

    void remove(Listener *listener)
    {
        std::erase_if(m_entries, [listener](const Entry &e) { return e.listener == listener; });
    }

    bool contains(const Listener *listener) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [listener](const Entry &e) { return e.listener == listener; });
    }

    int count() const { return int(m_entries.size()); }

    template <typename Call> void forEach(Call &&call) const
    {
        const std::vector<Entry> snapshot = m_entries;
        for (const Entry &entry : snapshot) {
            // Compare by registration id: a listener removed and added again during this delivery is
            // a new registration and waits for the next one.
            const bool stillRegistered = std::any_of(m_entries.begin(), m_entries.end(),
                                                     [&](const Entry &e) { return e.id == entry.id; });
            if (stillRegistered)
                call(entry.listener);
        }
    }

private:
    struct Entry
    {
        quint64 id;
        Listener *listener;
    };
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
};

} // namespace platform
