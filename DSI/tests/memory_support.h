// What the memory and temporary-table tests share: a memory context of
// their own, a memory manager installed for one test, and a manager that
// tells the test when a reservation starts to wait.
#pragma once

#include "DSI/DSIDriver.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/IMemoryContext.h"
#include "DSI/MemoryManager.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace MemoryTest {

using namespace Tolva;
using namespace Tolva::DSI;

// A statement's context: its own address is the query id; its status record
// goes when it does.
class TestMemoryContext : public IMemoryContext
{
public:
    explicit TestMemoryContext(tolva_uint32 in_timeoutMs = 0) : m_timeoutMs(in_timeoutMs) {}
    ~TestMemoryContext() override { MemoryManager::GetInstance()->CleanupMemoryRecords(this); }

    const DSI::CancelFlag& IsCanceled() const override { return m_canceled; }
    MemoryToken GetQuerySpecificID() const override { return this; }
    tolva_uint32 GetQueryTimeOut() const override { return m_timeoutMs; }

    DSI::CancelFlag m_canceled;
    tolva_uint32 m_timeoutMs;
};

// Puts a manager in place for one scope; afterwards the next GetInstance
// makes a fresh one from the driver again. The strategy is the process's
// and is set back to the default.
class ScopedMemoryManager
{
public:
    explicit ScopedMemoryManager(MemoryManager* in_manager) : m_manager(in_manager)
    {
        MemoryManager::SetInstance(in_manager);
    }
    ~ScopedMemoryManager() { MemoryManager::SetInstance(nullptr); }

    MemoryManager* operator->() const { return m_manager; }
    MemoryManager& operator*() const { return *m_manager; }

private:
    MemoryManager* m_manager;
};

// A manager whose reservations report each wait before it begins, and whose
// clock the test may hold (microseconds) instead of the real one.
class ObservedMemoryManager : public MemoryManager
{
public:
    using MemoryManager::MemoryManager;

    // Blocks until at least in_count waits have begun (a minute at most, so
    // that a broken wait fails the test instead of hanging it); they are
    // the first in_count entries of the result (milliseconds each).
    std::vector<tolva_uint32> AwaitWaits(size_t in_count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::minutes(1), [&]() { return m_waits.size() >= in_count; });
        return m_waits;
    }

    // Replaces the real clock from now on.
    void SetClock(tolva_uint64 in_microseconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fakeClock = true;
        m_now = in_microseconds;
    }

protected:
    void OnWaitForMemory(MemoryToken, tolva_uint32 in_waitMs) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waits.push_back(in_waitMs);
        m_changed.notify_all();
    }

    tolva_uint64 GetMicroseconds() const override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_fakeClock)
            {
                return m_now;
            }
        }
        return MemoryManager::GetMicroseconds();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<tolva_uint32> m_waits;
    bool m_fakeClock = false;
    tolva_uint64 m_now = 0;
};

// A driver with the default properties; the tests set the ones they need.
class MemoryTestDriver : public DSIDriver
{
public:
    IEnvironment* CreateEnvironment() override { return nullptr; }
};

// The process's driver for one scope: its memory and swap-file properties
// are what the memory manager and the file factory read.
class ScopedDriver
{
public:
    ScopedDriver() { DSIDriverSingleton::SetInstance(&m_driver, nullptr); }
    ~ScopedDriver()
    {
        DSIDriverSingleton::SetInstance(nullptr, nullptr);
        MemoryManager::SetInstance(nullptr);
    }
    void Set(DSIDriverPropertyKey in_key, AttributeData* in_value) { m_driver.SetProperty(in_key, in_value); }
    MemoryTestDriver& Driver() { return m_driver; }

private:
    MemoryTestDriver m_driver;
};

// A manager of the strategy and limit (megabytes) for one scope, made as
// the driver would make it; the default strategy comes back afterwards.
class ScopedStrategy
{
public:
    ScopedStrategy(tolva_uint16 in_strategy, tolva_unsigned_native in_limitMB, tolva_uint16 in_percent = 100)
    {
        MemoryTestDriver driver;
        driver.SetProperty(DSI_MEM_MANAGER_STRATEGY, AttributeData::MakeNewUInt16AttributeData(in_strategy));
        driver.SetProperty(DSI_MEM_MANAGER_MEMORY_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(in_limitMB));
        driver.SetProperty(DSI_MEM_MANAGER_THRESHOLD_PERCENT, AttributeData::MakeNewUInt16AttributeData(in_percent));
        MemoryManager::SetInstance(MemoryManager::CreateFromDriverProperties(&driver));
    }
    ~ScopedStrategy()
    {
        MemoryTestDriver driver;
        driver.SetProperty(DSI_MEM_MANAGER_STRATEGY,
                           AttributeData::MakeNewUInt16AttributeData(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP));
        delete MemoryManager::CreateFromDriverProperties(&driver);
        MemoryManager::SetInstance(nullptr);
        SwapFile::SetSwapFileLimit(0);
    }
    MemoryManager* operator->() const { return MemoryManager::GetInstance(); }
};

// The bytes of every file this process holds open that was unlinked from
// in_directory (swap files leave no name behind), read through /proc.
inline std::vector<std::string> ReadUnlinkedFilesIn(const std::string& in_directory)
{
    std::vector<std::string> contents;
    DIR* fds = opendir("/proc/self/fd");
    if (nullptr == fds)
    {
        return contents;
    }
    while (const dirent* entry = readdir(fds))
    {
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[4096];
        const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
        if (length <= 0)
        {
            continue;
        }
        const std::string path(target, static_cast<size_t>(length));
        const std::string deleted = " (deleted)";
        if ((0 != path.compare(0, in_directory.size(), in_directory)) || (path.size() < deleted.size()) ||
            (0 != path.compare(path.size() - deleted.size(), deleted.size(), deleted)))
        {
            continue;
        }
        const int fd = open(link.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            continue;
        }
        std::string bytes;
        char buffer[65536];
        ssize_t got = 0;
        while ((got = pread(fd, buffer, sizeof(buffer), static_cast<off_t>(bytes.size()))) > 0)
        {
            bytes.append(buffer, static_cast<size_t>(got));
        }
        close(fd);
        contents.push_back(bytes);
    }
    closedir(fds);
    return contents;
}

// The names left in a directory, "." and ".." aside.
inline std::vector<std::string> NamesIn(const std::string& in_directory)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(in_directory.c_str()))
    {
        while (const dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            if (("." != name) && (".." != name))
            {
                names.push_back(name);
            }
        }
        closedir(directory);
    }
    return names;
}

// A fresh directory for one test's swap files, removed with what is left in it.
class ScopedSwapDirectory
{
public:
    ScopedSwapDirectory()
    {
        char pattern[] = "/tmp/docodbc_swap_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = (nullptr == made) ? std::string() : std::string(made) + "/";
        TolvaSettingReader::SetSetting("SWAPFILEPATH", m_path, true);
    }
    ~ScopedSwapDirectory()
    {
        for (const std::string& name : NamesIn(m_path))
        {
            unlink((m_path + name).c_str());
        }
        rmdir(m_path.c_str());
        TolvaSettingReader::SetSetting("SWAPFILEPATH", "", true);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The parameters of the ErrorException that in_action throws, as UTF-8.
inline std::vector<std::string> ErrorParamsOf(const std::function<void()>& in_action)
{
    std::vector<std::string> params;
    try
    {
        in_action();
    }
    catch (const ErrorException& e)
    {
        for (const auto& p : *e.GetMessageParams())
        {
            params.push_back(p.GetAsUTF8());
        }
    }
    return params;
}

// The key of the ErrorException that in_action throws, else "".
inline std::string ErrorKeyOf(const std::function<void()>& in_action)
{
    try
    {
        in_action();
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}

} // namespace MemoryTest
