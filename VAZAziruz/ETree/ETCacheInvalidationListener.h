// Something computed from other nodes (sorted rows, a screening decision, a
// seek value) that must be computed again once what it depends on changed:
// the relations and parameters it depends on set its invalid flag, and its
// owner reads and clears the flag before the next use.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class ETCacheInvalidationListener
{
public:
    explicit ETCacheInvalidationListener(bool in_isInvalid = false) : m_isInvalid(in_isInvalid) {}
    virtual ~ETCacheInvalidationListener() {}

    bool IsInvalid() const { return m_isInvalid; }
    void SetInvalid() { m_isInvalid = true; }
    void ClearInvalid() { m_isInvalid = false; }

protected:
    bool m_isInvalid;
};

} // namespace VAZAziruz
} // namespace Tolva
