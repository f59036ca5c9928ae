// The hash aggregation's map from a group's key bytes to its aggregate
// states: open addressing over entries packed in one row buffer that grows
// only as far as the memory manager (and a cap, when given) allows. When it
// can grow no more the entries are sorted by (hash, key) and flushed as one
// run to a spill file, and the map starts empty; iteration then merges the
// runs, combining the states of equal keys (a k-way merge over a heap; when
// there are more runs than it reads at once, groups of them are merged into
// new runs first).
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETHashMap
{
public:
    // Makes the states of a new group; folds the states of in_right into io_left.
    typedef std::function<void(tolva_byte* out_states)> InitStates;
    typedef std::function<void(tolva_byte* io_left, tolva_byte* in_right)> MergeStates;

    // The row buffer starts small and doubles while memory is granted.
    static constexpr size_t DEFAULT_BUFFER_SIZE = 64 * 1024;

    // in_stateSize bytes of states per entry, aligned to 8. in_bufferCap:
    // the row buffer's largest size (0: what the memory manager grants). A
    // refused first buffer is SE_ERR_HASHAGG_INSUFFICIENT_MEMORY.
    // in_isCanceled (may be null) is polled while runs merge ahead of
    // iteration: a set flag is the cancellation error.
    ETHashMap(const DSI::IMemoryContext& in_memoryContext, size_t in_stateSize, InitStates in_init,
              MergeStates in_merge, size_t in_bufferCap, size_t in_initialBufferSize = DEFAULT_BUFFER_SIZE,
              const DSI::CancelFlag* in_isCanceled = nullptr);
    ~ETHashMap();
    ETHashMap(const ETHashMap&) = delete;
    ETHashMap& operator=(const ETHashMap&) = delete;

    // The states of the key's group, a new group's made first. They stay
    // where they are until the next Insert. An entry the buffer cannot hold
    // even empty is SE_ERR_HASHAGG_INSUFFICIENT_MEMORY.
    tolva_byte* Insert(const tolva_byte* in_key, tolva_uint32 in_length);

    // Iteration, once every row is in: each group once.
    bool MoveToNextRow();
    const tolva_byte* GetKey(tolva_uint32& out_length) const;
    tolva_byte* GetStates();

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
    };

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
