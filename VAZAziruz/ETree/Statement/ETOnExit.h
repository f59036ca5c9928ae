// Runs an action (a close, a free) when the scope that made it ends, on
// every way out. While an exception leaves the scope the action's own error
// is dropped so that the first one goes on; otherwise it goes on itself.
#pragma once

#include <exception>
#include <utility>

namespace Tolva {
namespace VAZAziruz {

template <typename F>
class ETOnExit
{
public:
    explicit ETOnExit(F in_action) : m_action(std::move(in_action)), m_exceptions(std::uncaught_exceptions()) {}
    ETOnExit(const ETOnExit&) = delete;
    ETOnExit& operator=(const ETOnExit&) = delete;
    ~ETOnExit() noexcept(false)
    {
        if (std::uncaught_exceptions() > m_exceptions)
        {
            try
            {
                m_action();
            }
            catch (...)
            {
            }
            return;
        }
        m_action();
    }

private:
    F m_action;
    int m_exceptions;
};

// ETOnExit of a lambda.
template <typename F>
ETOnExit<F> MakeOnExit(F in_action)
{
    return ETOnExit<F>(std::move(in_action));
}

} // namespace VAZAziruz
} // namespace Tolva
