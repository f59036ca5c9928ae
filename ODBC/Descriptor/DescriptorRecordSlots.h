// The numbered record slots of a descriptor (slot 0 the bookmark record),
// owning their records: what the application and parameter descriptors
// share of finding, creating, dropping and counting records.
#pragma once

#include <sqltypes.h>

#include <cstddef>
#include <vector>

namespace Tolva {
namespace ODBC {

template <typename Record>
class DescriptorRecordSlots
{
public:
    DescriptorRecordSlots() : m_slots(1, nullptr) {}
    ~DescriptorRecordSlots() { DeleteAll(); }

    size_t Size() const { return m_slots.size(); }

    // Null for an empty slot or one beyond the slots.
    Record* Find(SQLSMALLINT in_recNumber) const
    {
        if ((0 > in_recNumber) || (static_cast<size_t>(in_recNumber) >= m_slots.size()))
        {
            return nullptr;
        }
        return m_slots[static_cast<size_t>(in_recNumber)];
    }

    // The record of slot in_recNumber, made by in_make when the slot is
    // empty (out_created says so). io_count is raised to the record number:
    // slots above the count may outlive a dropped record, so the count
    // follows the record number, not the slots growing.
    template <typename Make>
    Record* FindOrCreate(SQLSMALLINT in_recNumber, SQLSMALLINT& io_count, Make in_make, bool& out_created)
    {
        out_created = false;
        if (static_cast<size_t>(in_recNumber) >= m_slots.size())
        {
            m_slots.resize(static_cast<size_t>(in_recNumber) + 1, nullptr);
        }
        if (in_recNumber > io_count)
        {
            io_count = in_recNumber;
        }
        Record*& slot = m_slots[static_cast<size_t>(in_recNumber)];
        if (nullptr == slot)
        {
            slot = in_make();
            out_created = true;
        }
        return slot;
    }

    // Deletes the record of slot in_recNumber; dropping the last record
    // lowers io_count to the highest record left. False when the slot was
    // empty.
    bool Drop(SQLSMALLINT in_recNumber, SQLSMALLINT& io_count)
    {
        Record* record = Find(in_recNumber);
        if (nullptr == record)
        {
            return false;
        }
        delete record;
        m_slots[static_cast<size_t>(in_recNumber)] = nullptr;
        if (in_recNumber == io_count)
        {
            m_slots.resize((0 == in_recNumber) ? 1 : static_cast<size_t>(in_recNumber));
            io_count = Highest();
        }
        return true;
    }

    // Deletes the records above in_count and leaves in_count + 1 slots.
    void Truncate(SQLSMALLINT in_count)
    {
        for (size_t slot = static_cast<size_t>(in_count) + 1; slot < m_slots.size(); ++slot)
        {
            delete m_slots[slot];
            m_slots[slot] = nullptr;
        }
        m_slots.resize(static_cast<size_t>(in_count) + 1, nullptr);
    }

    // Grows to at least in_slots slots.
    void Reserve(size_t in_slots)
    {
        if (m_slots.size() < in_slots)
        {
            m_slots.resize(in_slots, nullptr);
        }
    }

    // Slot 0 holds in_record (the bookmark record), owned from now on.
    void SetBookmarkRecord(Record* in_record)
    {
        delete m_slots[0];
        m_slots[0] = in_record;
    }

    // Every record deleted, one empty slot left.
    void DeleteAll()
    {
        for (Record* record : m_slots)
        {
            delete record;
        }
        m_slots.assign(1, nullptr);
    }

    // The highest slot above 0 that holds a record, else 0: a COUNT.
    SQLSMALLINT Highest() const
    {
        for (size_t slot = m_slots.size(); slot > 1; --slot)
        {
            if (nullptr != m_slots[slot - 1])
            {
                return static_cast<SQLSMALLINT>(slot - 1);
            }
        }
        return 0;
    }

    // Records 1 to in_count all present.
    bool HasSequential(SQLUSMALLINT in_count) const
    {
        for (SQLUSMALLINT rec = 1; rec <= in_count; ++rec)
        {
            if (nullptr == Find(static_cast<SQLSMALLINT>(rec)))
            {
                return false;
            }
        }
        return true;
    }

private:
    DescriptorRecordSlots(const DescriptorRecordSlots&) = delete;
    DescriptorRecordSlots& operator=(const DescriptorRecordSlots&) = delete;

    std::vector<Record*> m_slots;
};

} // namespace ODBC
} // namespace Tolva
