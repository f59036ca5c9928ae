// The hash aggregation's map from a group's key bytes to its aggregate
// states: open addressing over entries packed in one row buffer that grows
// only as far as the memory manager (and a cap, when given) allows. When it
// can grow no more the entries are sorted by (hash, key) and flushed as one
// run to a spill file, and the map starts empty; iteration then merges the
// runs, combining the states of equal keys (a k-way merge over a heap; when
// there are more runs than it reads at once, groups of them are merged into
// new runs first).
//
// States may hold values without a fixed length (character MIN and MAX, the
// text of a group's key) in blocks of the map's allocator: such a state
// begins with an ETHashAggregateFn::VariableLengthState. Those blocks are
// charged to the memory manager too; when it grants no more the map flushes
// after the row (TriggerFlush). A flushed record carries each such value
// after the entry; a run read back keeps its record's values in an allocator
// of its own, and the merged group in another.
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "VAZAziruz/TemporaryTable/ETAggStateAllocator.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETHashMap : private IAllocationListener
{
public:
    // Makes the states of a new group; folds the states of in_right (whose
    // values are in in_rightAllocator) into io_left (in io_leftAllocator).
    typedef std::function<void(tolva_byte* out_states)> InitStates;
    typedef std::function<void(ETAllocator& io_leftAllocator, tolva_byte* io_left, ETAllocator& in_rightAllocator,
                               tolva_byte* in_right)>
        MergeStates;

    // The row buffer starts small and doubles while memory is granted.
    static constexpr size_t DEFAULT_BUFFER_SIZE = 64 * 1024;

    // in_stateSize bytes of states per entry, aligned to 8. in_bufferCap:
    // the row buffer's largest size (0: what the memory manager grants). A
    // refused first buffer is SE_ERR_HASHAGG_INSUFFICIENT_MEMORY.
    // in_isCanceled (may be null) is polled while runs merge ahead of
    // iteration: a set flag is the cancellation error. in_allocator holds
    // the values of the states at the offsets in_varCells (none: every
    // state has a fixed length); the cap bounds its memory too.
    ETHashMap(const DSI::IMemoryContext& in_memoryContext, size_t in_stateSize, InitStates in_init,
              MergeStates in_merge, size_t in_bufferCap, size_t in_initialBufferSize,
              const DSI::CancelFlag* in_isCanceled, ETAggStateAllocator& in_allocator,
              const std::vector<size_t>& in_varCells = std::vector<size_t>());
    ~ETHashMap();
    ETHashMap(const ETHashMap&) = delete;
    ETHashMap& operator=(const ETHashMap&) = delete;

    // The states of the key's group, a new group's made first. They stay
    // where they are until the next Insert. An entry the buffer cannot hold
    // even empty is SE_ERR_HASHAGG_INSUFFICIENT_MEMORY.
    tolva_byte* Insert(const tolva_byte* in_key, tolva_uint32 in_length);
    // After a row's states were updated: flushes when the values' memory
    // could not grow.
    void TriggerFlush();

    // Iteration, once every row is in: each group once.
    bool MoveToNextRow();
    const tolva_byte* GetKey(tolva_uint32& out_length) const;
    tolva_byte* GetStates();
    // The allocator of the current group's values.
    ETAllocator& GetAllocator();

    // Runs flushed (until iteration merges them), and runs merged into
    // others before the final merge.
    tolva_uint64 GetFlushCount() const { return m_flushes; }
    tolva_uint64 GetMergePassCount() const { return m_mergePasses; }

private:
    // A run read back through a buffer of whole records; m_record holds
    // the current record aligned.
    struct Run
    {
        tolva_int64 m_position;
        tolva_int64 m_end;
        std::vector<tolva_byte> m_buffer;
        size_t m_consumed = 0;
        size_t m_filled = 0;
        std::vector<tolva_uint64> m_record;
        // The values of m_record's states.
        std::unique_ptr<ETAggStateAllocator> m_values;
    };

    size_t IncreaseAllocationLimit(size_t in_needed) override;
    // The record of an entry: its bytes, then each value of its states.
    void WriteEntry(const tolva_byte* in_entry, ETAllocator& in_values);
    void ReleaseValuesMemory();
    [[noreturn]] void ThrowCorrupted() const;
    static tolva_uint32 HashOf(const tolva_byte* in_key, tolva_uint32 in_length);
    size_t EntrySize(tolva_uint32 in_keyLength) const;
    tolva_uint32 Find(tolva_uint32 in_hash, const tolva_byte* in_key, tolva_uint32 in_length, size_t& out_slot) const;
    bool CheckSpace(size_t in_needed);
    void Grow();
    void Flush();
    void Clear();
    bool ReadRecord(Run& io_run);
    void Refill(Run& io_run, size_t in_needed);
    void WriteOut(const tolva_byte* in_bytes, size_t in_length);
    void FlushOut();
    static int Compare(const tolva_byte* in_left, const tolva_byte* in_right);
    void PushRun(size_t in_run);
    void MergeFrontRuns(size_t in_count);
    bool PopMerged();

    DSI::IMemoryContext& m_context;
    DSI::MemoryToken m_token;
    ETAggStateAllocator& m_allocator;
    std::vector<size_t> m_varCells;
    // The memory of the values in m_allocator.
    DSI::MemoryToken m_valuesToken;
    size_t m_valuesLimit;
    bool m_flushNeeded;
    // The merged group's values.
    ETAggStateAllocator m_mergedValues;
    size_t m_stateSize;
    InitStates m_init;
    MergeStates m_merge;
    size_t m_bufferCap;
    std::vector<tolva_uint64> m_buffer;
    size_t m_charged;
    size_t m_used;
    std::vector<tolva_uint32> m_slots;
    tolva_uint64 m_groupsInMap;
    Support::AutoPtr<Support::IFile> m_file;
    tolva_int64 m_fileSize;
    std::vector<Run> m_runs;
    tolva_uint64 m_flushes;
    tolva_uint64 m_mergePasses;
    size_t m_runBufferSize;
    const DSI::CancelFlag* m_isCanceled;
    // Records on their way to the file, written in large pieces.
    std::vector<tolva_byte> m_out;
    // Iteration.
    bool m_iterating;
    size_t m_position;
    std::vector<size_t> m_heap;
    std::vector<tolva_uint64> m_current;
    tolva_byte* m_currentEntry;
};

} // namespace VAZAziruz
} // namespace Tolva
