// The hash aggregation's map with its flushed runs and their merge.
#include "VAZAziruz/TemporaryTable/ETHashMap.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/FileFactory.h"
#include "DSI/MemoryManager.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Entry: hash (32 bits), key length (32), the key, padding to 8, states.
const size_t ENTRY_HEADER = 8;

// Adding 7 and clearing the low three bits rounds up to a multiple of 8: 13 gives 20 and then 16,
// while 16 gives 23 and stays 16.
size_t Align8(size_t in_size)
{
    return (in_size + 7) & ~static_cast<size_t>(7);
}

tolva_uint32 EntryHash(const tolva_byte* in_entry)
{
    tolva_uint32 hash = 0;
    std::memcpy(&hash, in_entry, sizeof(hash));
    return hash;
}

tolva_uint32 EntryKeyLength(const tolva_byte* in_entry)
{
    tolva_uint32 length = 0;
    std::memcpy(&length, in_entry + 4, sizeof(length));
    return length;
}

// A handle of 0 means the state has no value; another handle names m_length bytes in the allocator
// the state belongs to. A handle with length 0 is an empty value.
typedef ETHashAggregateFn::VariableLengthState ValueState;
// The length written for a state without a value.
const tolva_uint32 NO_VALUE = 0xFFFFFFFFu;
// The memory the values start with, as much as the row buffer's: both
// double while memory is granted.
const size_t VALUES_INITIAL_MEMORY = ETHashMap::DEFAULT_BUFFER_SIZE;

// Bytes written to or read from the flush file at a time.
const size_t FILE_CHUNK = 64 * 1024;
// The least read buffer of a run while the runs merge.
const size_t RUN_BUFFER_MIN = 4 * 1024;
// Runs read at once; more are first merged in groups of this many.
const size_t MERGE_FAN_IN = 64;

// A buffer's next size: doubled until it holds in_needed bytes more, but
// never past in_fraction of the memory the manager has free (backing off by
// factors of 1.5 to no less than what is needed); in_current when even that
// does not fit.
size_t IncreaseWithinMemLimit(size_t in_current, size_t in_needed, double in_fraction)
{
    const tolva_uint64 limit =
        static_cast<tolva_uint64>(in_fraction * static_cast<double>(MemoryManager::GetInstance()->AvailableMemory()));
    const tolva_uint64 target = static_cast<tolva_uint64>(in_current) + in_needed;
    if (target > limit)
    {
        return in_current;
    }
    // Starting from at least 1 keeps the doubling from standing still at 0. With in_current 1024
    // and in_needed 1000 the target is 2024 and size becomes 2048; under a limit of 2030 it drops
    // to 1365, and the last line lifts it back to 2024.
    tolva_uint64 size = std::max<tolva_uint64>(in_current, 1);
    while (size < target)
    {
        size *= 2;
    }
    while (size > limit)
    {
        size = static_cast<tolva_uint64>(static_cast<double>(size) / 1.5);
    }
    return static_cast<size_t>(std::max(size, target));
}

[[noreturn]] void ThrowInsufficientMemory()
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_HASHAGG_INSUFFICIENT_MEMORY)));
}

// Entries by hash, then key bytes, a shorter key before its extensions.
int ETHashMapKeyOrder(const tolva_byte* in_left, const tolva_byte* in_right)
{
    // Flush sorts a run by this order and the merge compares records by it; equal keys of
    // different runs meet only while both agree.
    const tolva_uint32 leftHash = EntryHash(in_left);
    const tolva_uint32 rightHash = EntryHash(in_right);
    if (leftHash != rightHash)
    {
        return (leftHash < rightHash) ? -1 : 1;
    }
    const tolva_uint32 leftLength = EntryKeyLength(in_left);
    const tolva_uint32 rightLength = EntryKeyLength(in_right);
    const int bytes = std::memcmp(in_left + ENTRY_HEADER, in_right + ENTRY_HEADER, std::min(leftLength, rightLength));
    if (0 != bytes)
    {
        return bytes;
    }
    return (leftLength == rightLength) ? 0 : ((leftLength < rightLength) ? -1 : 1);
}

// Orders entry offsets by (hash, key): a stable least-significant-digit
// radix sort on the 32-bit hash in passes of 11, 11 and 10 bits, then the
// keys compared only within runs of equal hashes.
void SortByHashAndKey(const tolva_byte* in_base, std::vector<tolva_uint32>& io_order)
{
    const size_t count = io_order.size();
    std::vector<std::pair<tolva_uint32, tolva_uint32>> items(count);
    for (size_t i = 0; i < count; ++i)
    {
        items[i] = std::make_pair(EntryHash(in_base + io_order[i]), io_order[i]);
    }
    std::vector<std::pair<tolva_uint32, tolva_uint32>> scratch(count);
    const unsigned shifts[] = {0, 11, 22};
    const unsigned widths[] = {11, 11, 10};
    for (int pass = 0; pass < 3; ++pass)
    {
        const tolva_uint32 mask = (1u << widths[pass]) - 1;
        // The extra element shifts each count one place up, so that after the running sum
        // counts[d] is the first position of digit d. Digits 0, 0 and 2 give start 0 for digit 0
        // and start 2 for digits 1 and 2.
        std::vector<size_t> counts(static_cast<size_t>(mask) + 2, 0);
        for (const auto& item : items)
        {
            ++counts[((item.first >> shifts[pass]) & mask) + 1];
        }
        for (size_t d = 1; d < counts.size(); ++d)
        {
            counts[d] += counts[d - 1];
        }
        // Items are placed in their present order, so equal digits keep the order of the earlier
        // passes; otherwise the sorting by the lower bits would be lost.
        for (const auto& item : items)
        {
            scratch[counts[(item.first >> shifts[pass]) & mask]++] = item;
        }
        items.swap(scratch);
    }
    for (size_t start = 0; start < count;)
    {
        size_t end = start + 1;
        while ((end < count) && (items[end].first == items[start].first))
        {
            ++end;
        }
        if (end - start > 1)
        {
            std::sort(items.begin() + static_cast<std::ptrdiff_t>(start),
                      items.begin() + static_cast<std::ptrdiff_t>(end),
                      [in_base](const std::pair<tolva_uint32, tolva_uint32>& a,
                                const std::pair<tolva_uint32, tolva_uint32>& b) {
                          return ETHashMapKeyOrder(in_base + a.second, in_base + b.second) < 0;
                      });
        }
        start = end;
    }
    for (size_t i = 0; i < count; ++i)
    {
        io_order[i] = items[i].second;
    }
}

} // namespace

// Reserves memory with the manager before using it: one token for the row buffer and, when there
// are variable-length cells, another for their values. m_used starts at 8 because offset 0 in
// m_slots means an empty slot, so no entry may lie there. A cap of 0 means no cap.
ETHashMap::ETHashMap(const IMemoryContext& in_memoryContext, size_t in_stateSize, InitStates in_init,
                     MergeStates in_merge, size_t in_bufferCap, size_t in_initialBufferSize,
                     const DSI::CancelFlag* in_isCanceled, ETAggStateAllocator& in_allocator,
                     const std::vector<size_t>& in_varCells)
    : m_context(const_cast<IMemoryContext&>(in_memoryContext)),
      m_token(MemoryManager::GetInstance()->GetUniqueMemoryToken()), m_allocator(in_allocator),
      m_varCells(in_varCells), m_valuesToken(nullptr), m_valuesLimit(0), m_flushNeeded(false),
      m_stateSize(Align8(in_stateSize)),
      m_init(in_init), m_merge(in_merge), m_bufferCap(in_bufferCap), m_charged(0), m_used(8),
      m_groupsInMap(0), m_fileSize(0), m_flushes(0), m_mergePasses(0), m_runBufferSize(RUN_BUFFER_MIN),
      m_isCanceled(in_isCanceled), m_iterating(false), m_position(0), m_currentEntry(nullptr)
{
    size_t initial = Align8(std::max<size_t>(in_initialBufferSize, 64));
    if ((0 != m_bufferCap) && (initial > m_bufferCap))
    {
        initial = Align8(m_bufferCap);
    }
    // The destructor does not run when the constructor throws, so each failure path here gives its
    // tokens back itself.
    if (!MemoryManager::GetInstance()->AllocateUnreservedBlock(m_context, m_token, initial))
    {
        MemoryManager::GetInstance()->ReleaseMemoryToken(m_token);
        ThrowInsufficientMemory();
    }
    m_charged = initial;
    try
    {
        m_buffer.resize(initial / 8);
        // The slot count stays a power of two, so that hash & (size - 1) picks a slot.
        m_slots.assign(1024, 0);
        if (!m_varCells.empty())
        {
            m_valuesToken = MemoryManager::GetInstance()->GetUniqueMemoryToken();
            const size_t grant =
                (0 != m_bufferCap) ? std::min(VALUES_INITIAL_MEMORY, m_bufferCap) : VALUES_INITIAL_MEMORY;
            if (!MemoryManager::GetInstance()->AllocateUnreservedBlock(m_context, m_valuesToken, grant))
            {
                ThrowInsufficientMemory();
            }
            m_valuesLimit = grant;
            m_allocator.SetAllocationListener(*this, m_valuesLimit);
        }
    }
    catch (...)
    {
        ReleaseValuesMemory();
        MemoryManager::GetInstance()->ReleaseMemoryToken(m_token);
        throw;
    }
}

ETHashMap::~ETHashMap()
{
    if (!m_file.IsNull())
    {
        m_file->Close();
    }
    // The allocator is only referenced and must outlive the map; its values are freed before the
    // memory reserved for them is returned.
    if (!m_varCells.empty())
    {
        m_allocator.FreeAll();
    }
    ReleaseValuesMemory();
    MemoryManager::GetInstance()->ReleaseMemoryToken(m_token);
}

void ETHashMap::ReleaseValuesMemory()
{
    if (nullptr != m_valuesToken)
    {
        MemoryManager::GetInstance()->ReleaseMemoryToken(m_valuesToken);
        // A null token lets the destructor call this again after MoveToNextRow has done so,
        // without releasing it twice.
        m_valuesToken = nullptr;
        m_valuesLimit = 0;
    }
}

size_t ETHashMap::IncreaseAllocationLimit(size_t in_needed)
{
    // Doubling within a tenth of the memory the manager has free; what it
    // does not grant flushes the map after the row. The values are held
    // meanwhile: the row's own must not be lost.
    size_t target = IncreaseWithinMemLimit(m_valuesLimit, in_needed, 0.1);
    // With a cap of 1000 and a limit of 600, a target of 1200 is cut to 1000; once the limit is
    // 1000 no target exceeds it and a flush is requested instead.
    if (0 != m_bufferCap)
    {
        target = std::min(target, std::max(m_bufferCap, m_valuesLimit));
    }
    if ((nullptr != m_valuesToken) && (target > m_valuesLimit) &&
        MemoryManager::GetInstance()->AllocateUnreservedBlock(m_context, m_valuesToken, target - m_valuesLimit))
    {
        m_valuesLimit = target;
        return m_valuesLimit;
    }
    m_flushNeeded = true;
    return m_valuesLimit;
}

void ETHashMap::TriggerFlush()
{
    // To be called between rows: after a flush the state pointers from an earlier Insert are no
    // longer valid.
    if (!m_flushNeeded)
    {
        return;
    }
    m_flushNeeded = false;
    // A single group is held whatever its values take.
    if (m_groupsInMap > 1)
    {
        Flush();
        Clear();
    }
}

tolva_uint32 ETHashMap::HashOf(const tolva_byte* in_key, tolva_uint32 in_length)
{
    // FNV-1a, then a finaliser so that the low bits index well.
    tolva_uint32 hash = 2166136261u;
    // An empty key keeps the start value and goes through the finaliser alone. A key must hash
    // alike in every run, as the runs are ordered and merged by the hash.
    for (tolva_uint32 i = 0; i < in_length; ++i)
    {
        hash = (hash ^ in_key[i]) * 16777619u;
    }
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    return hash;
}

size_t ETHashMap::EntrySize(tolva_uint32 in_keyLength) const
{
    // A 5-byte key with 12 bytes of states takes Align8(8 + 5) = 16 bytes plus 16, as the
    // constructor has rounded m_stateSize up, so 32 in all. The sum is a multiple of 8, which
    // keeps the next entry aligned.
    return Align8(ENTRY_HEADER + in_keyLength) + m_stateSize;
}

tolva_uint32 ETHashMap::Find(tolva_uint32 in_hash, const tolva_byte* in_key, tolva_uint32 in_length,
                             size_t& out_slot) const
{
    // Linear probing: the search starts at the hash's slot and steps on, wrapping at the end,
    // until the key or an empty slot turns up. It is sure to end because Insert keeps at least a
    // quarter of the slots empty. A result of 0 means the key is absent and out_slot is where it
    // belongs.
    const size_t mask = m_slots.size() - 1;
    const tolva_byte* base = reinterpret_cast<const tolva_byte*>(m_buffer.data());
    for (size_t slot = in_hash & mask;; slot = (slot + 1) & mask)
    {
        const tolva_uint32 offset = m_slots[slot];
        if (0 == offset)
        {
            out_slot = slot;
            return 0;
        }
        const tolva_byte* entry = base + offset;
        if ((EntryHash(entry) == in_hash) && (EntryKeyLength(entry) == in_length) &&
            (0 == std::memcmp(entry + ENTRY_HEADER, in_key, in_length)))
        {
            out_slot = slot;
            return offset;
        }
    }
}

void ETHashMap::Grow()
{
    // Only the slots are rebuilt; the entries keep their offsets. Keys are not compared, because
    // the old table held each of them once. A slot number from an earlier Find is void afterwards.
    std::vector<tolva_uint32> old;
    old.swap(m_slots);
    m_slots.assign(old.size() * 2, 0);
    const size_t mask = m_slots.size() - 1;
    const tolva_byte* base = reinterpret_cast<const tolva_byte*>(m_buffer.data());
    for (tolva_uint32 offset : old)
    {
        if (0 != offset)
        {
            size_t slot = EntryHash(base + offset) & mask;
            while (0 != m_slots[slot])
            {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = offset;
        }
    }
}

// Makes room for in_needed more bytes or returns false with the buffer's size unchanged, which
// tells Insert to flush. Growing may move the buffer, so pointers into it become void while
// offsets remain good.
bool ETHashMap::CheckSpace(size_t in_needed)
{
    const size_t length = m_buffer.size() * 8;
    if (m_used + in_needed <= length)
    {
        return true;
    }
    // Doubling, but within a fifth of the memory the manager has free, so
    // that the statement's other consumers keep theirs.
    size_t target = Align8(IncreaseWithinMemLimit(length, m_used + in_needed - length, 0.2));
    if (0 != m_bufferCap)
    {
        target = std::min(target, Align8(m_bufferCap));
    }
    // Refused are a target that is no growth, one too small for the need, and one past 0xFFFFFFF0,
    // since slots hold 32-bit offsets. With 1000 of 1024 bytes used, 48 more need 1048, and
    // doubling asks for 2048.
    if ((target <= length) || (target < m_used + in_needed) || (target > 0xFFFFFFF0u))
    {
        return false;
    }
    const size_t more = target - length;
    if (!MemoryManager::GetInstance()->AllocateUnreservedBlock(m_context, m_token, more))
    {
        return false;
    }
    try
    {
        m_buffer.resize(target / 8);
    }
    catch (const std::bad_alloc&)
    {
        // The block was reserved before the vector grew, so it is returned here to keep m_charged
        // equal to what the token holds.
        MemoryManager::GetInstance()->ReleaseBlock(m_token, more);
        return false;
    }
    m_charged += more;
    return true;
}

// Finds the key's group or adds it, and returns the address of its states. The address holds until
// the next Insert or TriggerFlush, either of which may move or clear the buffer.
tolva_byte* ETHashMap::Insert(const tolva_byte* in_key, tolva_uint32 in_length)
{
    TOLVA_ASSERT(!m_iterating);
    const tolva_uint32 hash = HashOf(in_key, in_length);
    size_t slot = 0;
    tolva_uint32 offset = Find(hash, in_key, in_length, slot);
    if (0 == offset)
    {
        const size_t size = EntrySize(in_length);
        if (!CheckSpace(size))
        {
            if (0 != m_groupsInMap)
            {
                // The groups so far become a sorted run on file and the buffer starts over. A key
                // already flushed gets a new entry, and the merge later combines its states.
                Flush();
                Clear();
            }
            // A single entry the buffer cannot hold even empty: refused,
            // never written past the buffer.
            if (!CheckSpace(size))
            {
                ThrowInsufficientMemory();
            }
            // Clear emptied the slots, so probing for this hash may now end at a different one.
            Find(hash, in_key, in_length, slot);
        }
        // With 1024 slots the 768th group still fits (3072 against 3072), and the 769th doubles
        // them to 2048.
        if (4 * (m_groupsInMap + 1) > 3 * m_slots.size())
        {
            Grow();
            Find(hash, in_key, in_length, slot);
        }
        offset = static_cast<tolva_uint32>(m_used);
        tolva_byte* entry = reinterpret_cast<tolva_byte*>(m_buffer.data()) + offset;
        std::memcpy(entry, &hash, sizeof(hash));
        std::memcpy(entry + 4, &in_length, sizeof(in_length));
        if (0 != in_length)
        {
            std::memcpy(entry + ENTRY_HEADER, in_key, in_length);
        }
        // The states are set up before m_used, the slot and the count change, so if m_init throws,
        // the entry is not part of the map and its bytes are used again.
        m_init(entry + Align8(ENTRY_HEADER + in_length));
        m_used += size;
        m_slots[slot] = offset;
        ++m_groupsInMap;
    }
    tolva_byte* entry = reinterpret_cast<tolva_byte*>(m_buffer.data()) + offset;
    return entry + Align8(ENTRY_HEADER + EntryKeyLength(entry));
}

int ETHashMap::Compare(const tolva_byte* in_left, const tolva_byte* in_right)
{
    return ETHashMapKeyOrder(in_left, in_right);
}

// Appends the groups in memory to the file as one sorted run. The map itself is left as it is;
// callers follow with Clear, or the groups would be counted twice.
void ETHashMap::Flush()
{
    if (m_file.IsNull())
    {
        m_file = FileFactory::Create(DSIDriverSingleton::GetDriverLog());
        m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    }
    const tolva_byte* base = reinterpret_cast<const tolva_byte*>(m_buffer.data());
    std::vector<tolva_uint32> order;
    order.reserve(static_cast<size_t>(m_groupsInMap));
    for (tolva_uint32 offset : m_slots)
    {
        if (0 != offset)
        {
            order.push_back(offset);
        }
    }
    SortByHashAndKey(base, order);
    Run run;
    run.m_position = m_fileSize;
    m_file->Seek(m_fileSize, IFile::DIRECTION_START);
    for (tolva_uint32 offset : order)
    {
        WriteEntry(base + offset, m_allocator);
    }
    // The buffered bytes must be written before m_end is taken, because m_fileSize does not count
    // them.
    FlushOut();
    run.m_end = m_fileSize;
    m_runs.push_back(std::move(run));
    ++m_flushes;
}

// A record is a 32-bit size, the entry, then for each variable-length cell a 32-bit length and its
// bytes. The size leaves out its own 4 bytes: a 32-byte entry with one 3-byte value has size 32 +
// 4 + 3 = 39 and takes 43 bytes on file.
void ETHashMap::WriteEntry(const tolva_byte* in_entry, ETAllocator& in_values)
{
    const tolva_uint32 entrySize = static_cast<tolva_uint32>(EntrySize(EntryKeyLength(in_entry)));
    const tolva_byte* states = in_entry + Align8(ENTRY_HEADER + EntryKeyLength(in_entry));
    tolva_uint64 size = entrySize;
    for (size_t cell : m_varCells)
    {
        ValueState value;
        std::memcpy(&value, states + cell, sizeof(value));
        size += sizeof(tolva_uint32) + ((0 == value.m_handle) ? 0 : value.m_length);
    }
    if (size > 0xFFFFFFF0u)
    {
        ThrowInsufficientMemory();
    }
    const tolva_uint32 recordSize = static_cast<tolva_uint32>(size);
    WriteOut(reinterpret_cast<const tolva_byte*>(&recordSize), sizeof(recordSize));
    // The handles inside the states are written too but mean nothing on file; ReadRecord replaces
    // them with handles of the run's allocator.
    WriteOut(in_entry, entrySize);
    for (size_t cell : m_varCells)
    {
        ValueState value;
        std::memcpy(&value, states + cell, sizeof(value));
        const tolva_uint32 length = (0 == value.m_handle) ? NO_VALUE : value.m_length;
        WriteOut(reinterpret_cast<const tolva_byte*>(&length), sizeof(length));
        if ((0 != value.m_handle) && (0 != value.m_length))
        {
            WriteOut(static_cast<const tolva_byte*>(in_values.GetAllocation(value.m_handle)), value.m_length);
        }
    }
}

void ETHashMap::WriteOut(const tolva_byte* in_bytes, size_t in_length)
{
    // Buffered bytes go out first, so the file keeps the order of the calls even when a large
    // piece bypasses the buffer: with 10 bytes waiting, a piece of 65536 flushes them and is then
    // written directly.
    if (m_out.size() + in_length > FILE_CHUNK)
    {
        FlushOut();
    }
    if (in_length >= FILE_CHUNK)
    {
        m_file->Seek(m_fileSize, IFile::DIRECTION_START);
        m_file->Write(in_bytes, in_length);
        m_fileSize += static_cast<tolva_int64>(in_length);
        return;
    }
    m_out.insert(m_out.end(), in_bytes, in_bytes + in_length);
}

void ETHashMap::FlushOut()
{
    if (!m_out.empty())
    {
        // Reads of the runs move the position: records go at the end.
        m_file->Seek(m_fileSize, IFile::DIRECTION_START);
        m_file->Write(m_out.data(), m_out.size());
        m_fileSize += static_cast<tolva_int64>(m_out.size());
        m_out.clear();
    }
}

void ETHashMap::Clear()
{
    // The buffer keeps its size and reservation; old entry bytes stay in it but no slot leads to
    // them.
    std::fill(m_slots.begin(), m_slots.end(), 0);
    m_used = 8;
    m_groupsInMap = 0;
    if (!m_varCells.empty())
    {
        // Every value is on file.
        m_allocator.FreeAll();
    }
}

// Brings at least in_needed unread bytes, counted from m_consumed, to the front of the run's
// buffer and reads as far ahead as fits. With 100 bytes unread in a 4096-byte buffer it reads up
// to 3996 more. Pointers into the buffer are void afterwards.
void ETHashMap::Refill(Run& io_run, size_t in_needed)
{
    // The unread tail moves to the front; the buffer grows for a record
    // larger than it.
    const size_t tail = io_run.m_filled - io_run.m_consumed;
    if (0 != tail)
    {
        std::memmove(io_run.m_buffer.data(), io_run.m_buffer.data() + io_run.m_consumed, tail);
    }
    io_run.m_consumed = 0;
    io_run.m_filled = tail;
    if (io_run.m_buffer.size() < in_needed)
    {
        io_run.m_buffer.resize(in_needed);
    }
    const tolva_int64 left = io_run.m_end - io_run.m_position;
    const size_t room = io_run.m_buffer.size() - tail;
    // The read stops at the run's own end, as the bytes after it belong to another run.
    const size_t count = (left < static_cast<tolva_int64>(room)) ? static_cast<size_t>(left) : room;
    if (tail + count < in_needed)
    {
        // The run ends inside a record.
        ThrowCorrupted();
    }
    m_file->Seek(io_run.m_position, IFile::DIRECTION_START);
    m_file->ReadFully(io_run.m_buffer.data() + tail, count);
    io_run.m_position += static_cast<tolva_int64>(count);
    io_run.m_filled += count;
}

bool ETHashMap::ReadRecord(Run& io_run)
{
    // The run is finished only when the buffer is used up and nothing is left on file; a leftover
    // shorter than a size field fails in Refill instead.
    if ((io_run.m_consumed == io_run.m_filled) && (io_run.m_position >= io_run.m_end))
    {
        return false;
    }
    tolva_uint32 size = 0;
    if (io_run.m_filled - io_run.m_consumed < sizeof(size))
    {
        Refill(io_run, sizeof(size));
    }
    std::memcpy(&size, io_run.m_buffer.data() + io_run.m_consumed, sizeof(size));
    if (io_run.m_filled - io_run.m_consumed < sizeof(size) + size)
    {
        Refill(io_run, sizeof(size) + size);
    }
    const tolva_byte* record = io_run.m_buffer.data() + io_run.m_consumed + sizeof(size);
    tolva_uint32 keyLength = 0;
    if (size >= ENTRY_HEADER)
    {
        std::memcpy(&keyLength, record + 4, sizeof(keyLength));
    }
    const size_t entrySize = EntrySize(keyLength);
    // An entry must lie within its record and, without variable-length cells, fill it exactly; the
    // copy below relies on this.
    if ((size < ENTRY_HEADER) || (entrySize > size) || (m_varCells.empty() && (entrySize != size)))
    {
        ThrowCorrupted();
    }
    io_run.m_record.resize((entrySize + 7) / 8);
    std::memcpy(io_run.m_record.data(), record, entrySize);
    if (!m_varCells.empty())
    {
        // The values of the record's states, in the run's own allocator.
        if (!io_run.m_values)
        {
            io_run.m_values.reset(new ETAggStateAllocator());
        }
        // A run holds the values of one record at a time, so PopMerged must copy or merge them
        // before it reads the run's next record.
        io_run.m_values->FreeAll();
        tolva_byte* states = reinterpret_cast<tolva_byte*>(io_run.m_record.data()) + Align8(ENTRY_HEADER + keyLength);
        size_t at = entrySize;
        for (size_t cell : m_varCells)
        {
            tolva_uint32 length = 0;
            if (at + sizeof(length) > size)
            {
                ThrowCorrupted();
            }
            std::memcpy(&length, record + at, sizeof(length));
            at += sizeof(length);
            ValueState value = {0, 0};
            if (NO_VALUE != length)
            {
                // Comparing with what is left, instead of adding to the position, keeps a huge
                // length from wrapping the sum.
                if (length > size - at)
                {
                    ThrowCorrupted();
                }
                value.m_handle = io_run.m_values->Create(length);
                value.m_length = length;
                if (0 != length)
                {
                    std::memcpy(io_run.m_values->GetAllocation(value.m_handle), record + at, length);
                }
                at += length;
            }
            std::memcpy(states + cell, &value, sizeof(value));
        }
        if (at != size)
        {
            ThrowCorrupted();
        }
    }
    io_run.m_consumed += sizeof(size) + size;
    return true;
}

void ETHashMap::ThrowCorrupted() const
{
    std::vector<tolva_wstring> params(1, m_file->GetName());
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_HASHMAP_FILE_CORRUPTED), params));
}

void ETHashMap::PushRun(size_t in_run)
{
    // The standard heap keeps its largest element in front; with the comparison turned round, that
    // is the run with the smallest key. A run's record must be read before the push and stay
    // unchanged while the run is in the heap.
    auto greater = [this](size_t a, size_t b) {
        return Compare(reinterpret_cast<const tolva_byte*>(m_runs[a].m_record.data()),
                       reinterpret_cast<const tolva_byte*>(m_runs[b].m_record.data())) > 0;
    };
    m_heap.push_back(in_run);
    std::push_heap(m_heap.begin(), m_heap.end(), greater);
}

bool ETHashMap::MoveToNextRow()
{
    // The first call settles the source: without runs the groups come from the buffer in the order
    // they were inserted, otherwise from the merge in hash and key order.
    if (!m_iterating)
    {
        m_iterating = true;
        m_position = 8;
        if (!m_runs.empty())
        {
            if (0 != m_groupsInMap)
            {
                // What is still in memory becomes the last run, so that its keys meet their
                // flushed parts in the merge.
                Flush();
            }
            Clear();
            // The row buffer's memory goes back; the runs merge from here,
            // at most MERGE_FAN_IN at a time, each read through a share of it.
            m_runBufferSize =
                std::max(RUN_BUFFER_MIN, std::min(FILE_CHUNK, m_charged / std::min(m_runs.size(), MERGE_FAN_IN)));
            // A charge of 1 MiB over 20 runs has set the read buffers to 52428 bytes each.
            // Swapping with an empty vector frees the row buffer's storage, which clear() would
            // not, before its reservation is given back.
            std::vector<tolva_uint64>().swap(m_buffer);
            MemoryManager::GetInstance()->ReleaseBlock(m_token, m_charged);
            m_charged = 0;
            ReleaseValuesMemory();
            // Each pass turns 64 runs into one, so the list shrinks by 63: 200 runs become 137, 74
            // and then 11, which are merged as rows are asked for.
            while (m_runs.size() > MERGE_FAN_IN)
            {
                MergeFrontRuns(MERGE_FAN_IN);
            }
            m_heap.clear();
            for (size_t i = 0; i < m_runs.size(); ++i)
            {
                m_runs[i].m_buffer.resize(m_runBufferSize);
                if (ReadRecord(m_runs[i]))
                {
                    PushRun(i);
                }
            }
        }
    }
    if (m_runs.empty())
    {
        // Entries lie end to end from offset 8 to m_used, so stepping by EntrySize visits each
        // group once.
        if (m_position >= m_used)
        {
            m_currentEntry = nullptr;
            return false;
        }
        m_currentEntry = reinterpret_cast<tolva_byte*>(m_buffer.data()) + m_position;
        m_position += EntrySize(EntryKeyLength(m_currentEntry));
        return true;
    }
    return PopMerged();
}

void ETHashMap::MergeFrontRuns(size_t in_count)
{
    // An intermediate pass: the first in_count runs become one run at the
    // end of the file, equal keys combined, and leave the list.
    m_heap.clear();
    for (size_t i = 0; i < in_count; ++i)
    {
        m_runs[i].m_buffer.resize(m_runBufferSize);
        if (ReadRecord(m_runs[i]))
        {
            PushRun(i);
        }
    }
    Run merged;
    merged.m_position = m_fileSize;
    tolva_uint32 countdown = 1024;
    // Reading and appending take turns on one file, which works because each seeks to its own
    // position first.
    while (PopMerged())
    {
        if ((nullptr != m_isCanceled) && (0 == --countdown))
        {
            countdown = 1024;
            CheckAndThrowIfCanceled(*m_isCanceled);
        }
        WriteEntry(m_currentEntry, m_mergedValues);
    }
    FlushOut();
    merged.m_end = m_fileSize;
    // The heap holds run indices, which this erase shifts; PopMerged has just emptied it. The
    // merged run goes to the back, so later passes take the untouched runs first.
    m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(in_count));
    m_runs.push_back(std::move(merged));
    ++m_mergePasses;
}

// Makes the group with the smallest key the current one, with the states of that key from all runs
// in the heap combined. The result lies in m_current and lasts until the next call.
bool ETHashMap::PopMerged()
{
    auto greater = [this](size_t a, size_t b) {
        return Compare(reinterpret_cast<const tolva_byte*>(m_runs[a].m_record.data()),
                       reinterpret_cast<const tolva_byte*>(m_runs[b].m_record.data())) > 0;
    };
    if (m_heap.empty())
    {
        m_currentEntry = nullptr;
        return false;
    }
    std::pop_heap(m_heap.begin(), m_heap.end(), greater);
    const size_t first = m_heap.back();
    m_heap.pop_back();
    // The record is copied because reading the run's next one overwrites it.
    m_current = m_runs[first].m_record;
    m_currentEntry = reinterpret_cast<tolva_byte*>(m_current.data());
    const size_t stateOffset = Align8(ENTRY_HEADER + EntryKeyLength(m_currentEntry));
    if (!m_varCells.empty())
    {
        // The group's values move out of its run's allocator, which the
        // run's next record takes.
        m_mergedValues.FreeAll();
        for (size_t cell : m_varCells)
        {
            ValueState value;
            std::memcpy(&value, m_currentEntry + stateOffset + cell, sizeof(value));
            if (0 != value.m_handle)
            {
                const size_t handle = m_mergedValues.Create(value.m_length);
                if (0 != value.m_length)
                {
                    std::memcpy(m_mergedValues.GetAllocation(handle),
                                m_runs[first].m_values->GetAllocation(value.m_handle), value.m_length);
                }
                value.m_handle = handle;
                std::memcpy(m_currentEntry + stateOffset + cell, &value, sizeof(value));
            }
        }
    }
    if (ReadRecord(m_runs[first]))
    {
        PushRun(first);
    }
    // Equal keys of other runs fold into this one; a run holds a key once.
    while (!m_heap.empty() &&
           (0 == Compare(m_currentEntry, reinterpret_cast<const tolva_byte*>(m_runs[m_heap.front()].m_record.data()))))
    {
        std::pop_heap(m_heap.begin(), m_heap.end(), greater);
        const size_t next = m_heap.back();
        m_heap.pop_back();
        ETAllocator& values = m_varCells.empty() ? static_cast<ETAllocator&>(m_allocator)
                                                 : static_cast<ETAllocator&>(*m_runs[next].m_values);
        // Equal keys have equal lengths, so stateOffset fits both records. The other run's next
        // record is read only after the merge, since reading it frees the values merged here.
        m_merge(m_varCells.empty() ? static_cast<ETAllocator&>(m_allocator) : static_cast<ETAllocator&>(m_mergedValues),
                m_currentEntry + stateOffset, values,
                reinterpret_cast<tolva_byte*>(m_runs[next].m_record.data()) + stateOffset);
        if (ReadRecord(m_runs[next]))
        {
            PushRun(next);
        }
    }
    return true;
}

const tolva_byte* ETHashMap::GetKey(tolva_uint32& out_length) const
{
    // The key points into the current entry, so it lasts only until the next MoveToNextRow.
    TOLVA_ASSERT(m_currentEntry);
    out_length = EntryKeyLength(m_currentEntry);
    return m_currentEntry + ENTRY_HEADER;
}

ETAllocator& ETHashMap::GetAllocator()
{
    // Groups read from the buffer have their values in m_allocator; a merged group's handles
    // belong to m_mergedValues, which PopMerged empties for the next group.
    if (m_runs.empty() || m_varCells.empty())
    {
        return m_allocator;
    }
    return m_mergedValues;
}

tolva_byte* ETHashMap::GetStates()
{
    TOLVA_ASSERT(m_currentEntry);
    return m_currentEntry + Align8(ENTRY_HEADER + EntryKeyLength(m_currentEntry));
}
