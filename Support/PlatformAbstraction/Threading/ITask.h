// A unit of work and the runners that take it.
#pragma once

namespace Tolva {
namespace Support {

// Runners neither own nor delete the tasks given to them.
class ITask
{
public:
    class Runner
    {
    public:
        virtual ~Runner() {}
        // True when the task was removed before anything ran it.
        virtual bool CancelTask(ITask& in_toCancel) = 0;
        virtual bool IsSynchronous() const = 0;
        virtual void PostTask(ITask& in_toRun) = 0;
    };

    virtual ~ITask() {}
    virtual void Run() = 0;
};

} // namespace Support
} // namespace Tolva
