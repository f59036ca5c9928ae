// The hash aggregation over the aggregation hash map.
#include "VAZAziruz/ETree/Relational/ETHashAggregation.h"

#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "VAZAziruz/DSIExt/DSIExtGroupKey.h"
#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"
#include "VAZAziruz/TemporaryTable/ETAggStateAllocator.h"
#include "VAZAziruz/TemporaryTable/ETHashMap.h"

#include <sqlext.h>

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Groups its input by key and computes aggregates per group, all on the first move. Build encodes
// a row's keys into m_keyBytes, gets the group's state block from the hash map and updates it;
// DoMove then walks the groups, and RetrieveData decodes the key bytes or asks the aggregate's
// state manager. The constructor fixes the block's layout, text cells first and aggregate states
// after them, and building, merging and reading share those offsets. Open comes before the first
// move; Close and Reset drop the map, so a later move builds anew.
const char* const ET_HASH_AGGREGATION_UNIT = "ETree/Relational/ETHashAggregation";

// Rounds up to a multiple of in_alignment, which must not be zero: 12 with 8 gives 19 / 8 * 8 =
// 16, and 16 stays 16.
size_t AlignUp(size_t in_value, size_t in_alignment)
{
    return (in_value + in_alignment - 1) / in_alignment * in_alignment;
}

// The first value of a text key's group, and the number of the row it came
// from: of two runs' values the earlier row's stays, as in one pass.
struct FirstText
{
    // Handle 0 means that no value is kept yet. An empty text has a handle of its own and length
    // 0.
    ETHashAggregateFn::VariableLengthState m_value;
    tolva_uint64 m_row;
};

// Marks a key without a text cell. Zero would not do, because it is the offset of the first text
// cell.
const size_t NO_TEXT = static_cast<size_t>(-1);

// Takes the right value when the left has none or has one from a later row: with left row 7 and
// right row 3, the right text replaces the left. A handle means something only in its own
// allocator, so the bytes are copied and not the handle.
void MergeFirstText(ETAllocator& io_leftAllocator, FirstText& io_left, ETAllocator& in_rightAllocator,
                    const FirstText& in_right)
{
    if ((0 == in_right.m_value.m_handle) || ((0 != io_left.m_value.m_handle) && (io_left.m_row <= in_right.m_row)))
    {
        return;
    }
    const tolva_uint32 length = in_right.m_value.m_length;
    if (0 == io_left.m_value.m_handle)
    {
        io_left.m_value.m_handle = io_leftAllocator.Create(length);
    }
    else
    {
        // The left cell keeps its handle and only the room behind it changes, so no second
        // allocation is made for the group.
        io_leftAllocator.Resize(io_left.m_value.m_handle, length);
    }
    if (0 != length)
    {
        std::memcpy(io_leftAllocator.GetAllocation(io_left.m_value.m_handle),
                    in_rightAllocator.GetAllocation(in_right.m_value.m_handle), length);
    }
    io_left.m_value.m_length = length;
    io_left.m_row = in_right.m_row;
}

// The getter whose keys group the column's values and give them back; none
// for an approximate number (grouped by its normalised bytes). A column
// whose keys lose the value (a collation that folds case, say) is refused.
std::unique_ptr<ISortKeyGetter> MakeSortKeyGetter(IColumn& in_column, DSIExtSortKeyGetterFactory* in_factory)
{
    const SqlTypeMetadata* type = in_column.GetMetadata();
    TOLVA_ASSERT(type);
    if (type->IsApproximateNumericType() && (0 == type->GetUserDataType()))
    {
        return std::unique_ptr<ISortKeyGetter>();
    }
    // Text is grouped through its collation, so a character column without one is refused.
    if (type->IsAnyCharacterType() && in_column.GetCollation().IsNull())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
    }
    DSIExtSortKeyGetterFactory engineFactory;
    DSIExtSortKeyGetterFactory& factory = (nullptr != in_factory) ? *in_factory : engineFactory;
    AutoPtr<ISortKeyGetter> getter = factory.CreateSortKeyGetter(in_column);
    // A text key's group keeps its first value: its key need not give it back.
    if (getter.IsNull() || (!type->IsAnyCharacterType() && !getter->GetSortKeyProperty(CanConstructOriginalKey)))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
    }
    return std::unique_ptr<ISortKeyGetter>(getter.Detach());
}

} // namespace

ETHashAggregation::ETHashAggregation(const IMemoryContext& in_memoryContext, const DSI::CancelFlag& in_isCanceled,
                                     AutoPtr<ETRelationalExpr> in_input, AutoPtr<IColumns> in_columns,
                                     const std::vector<SharedPtr<ETValueExpr>>& in_keys,
                                     const std::vector<SharedPtr<ETValueExpr>>& in_aggregates, size_t in_bufferCap,
                                     DSIExtSortKeyGetterFactory* in_sortKeys)
    : ETUnaryRelationalExpr(in_input), m_memory(in_memoryContext, 4 * ETHashMap::DEFAULT_BUFFER_SIZE),
      m_isCanceled(in_isCanceled), m_columns(in_columns), m_keys(in_keys), m_aggregates(in_aggregates), m_rowNumber(0),
      m_stateSize(0), m_bufferCap(in_bufferCap),
      m_allocator(new ETAggStateAllocator()), m_isOpen(false), m_built(false), m_onRow(false)
{
    // Output columns are the keys followed by the aggregates, so two keys and three aggregates
    // need five columns. RetrieveData relies on this order.
    if (m_columns.IsNull() || m_keys.empty() || (m_columns->GetColumnCount() != m_keys.size() + m_aggregates.size()))
    {
        SETHROW_INVALID_ARG(ET_HASH_AGGREGATION_UNIT);
    }
    for (size_t i = 0; i < m_keys.size(); ++i)
    {
        if (m_keys[i].IsNull())
        {
            SETHROW_INVALID_ARG(ET_HASH_AGGREGATION_UNIT);
        }
        IColumn* column = m_columns->GetColumn(static_cast<tolva_uint16>(i));
        // One request per key serves all rows: AppendKey refills it, and KeepFirstText reads the
        // value back from it.
        m_keyRequests.emplace_back(column->GetMetadata(), true);
        m_sortKeyGetters.push_back(MakeSortKeyGetter(*column, in_sortKeys));
        if (column->GetMetadata()->IsAnyCharacterType())
        {
            m_stateSize = AlignUp(m_stateSize, alignof(FirstText));
            m_textOffsets.push_back(m_stateSize);
            // m_varCells lists the offsets of cells that begin with a handle and a length. Build
            // passes it to the hash map, so a new kind of cell with a handle has to be entered
            // here too.
            m_varCells.push_back(m_stateSize);
            m_stateSize += sizeof(FirstText);
        }
        else
        {
            // Each key gets an entry, so that m_textOffsets can be indexed by key number.
            m_textOffsets.push_back(NO_TEXT);
        }
    }
    for (const SharedPtr<ETValueExpr>& aggregate : m_aggregates)
    {
        ETHashAggrFnWrapper* wrapper = aggregate.IsNull() ? nullptr : aggregate->GetAsHashAggrFnWrapper();
        if (nullptr == wrapper)
        {
            SETHROW_INVALID_ARG(ET_HASH_AGGREGATION_UNIT);
        }
        // An alignment of 0 is taken as 1, which keeps AlignUp from dividing by zero.
        const size_t alignment = std::max<size_t>(1, wrapper->GetHashAggrFn()->GetStateAlignment());
        // Offsets count from the start of the block, so they align a state only as far as the
        // block itself is aligned.
        TOLVA_ASSERT(alignment <= 8);
        // Without text keys, a 4-byte state followed by an 8-byte state with alignment 8 gets
        // offsets 0 and 8, and the block takes 16 bytes.
        m_stateSize = AlignUp(m_stateSize, alignment);
        m_stateOffsets.push_back(m_stateSize);
        if (wrapper->GetHashAggrFn()->HasVarLengState())
        {
            // The state begins with its value's handle and length.
            TOLVA_ASSERT(wrapper->GetHashAggrFn()->GetStateSize() >= sizeof(ETHashAggregateFn::VariableLengthState));
            m_varCells.push_back(m_stateSize);
        }
        m_stateSize += wrapper->GetHashAggrFn()->GetStateSize();
        // A borrowed pointer: the shared pointer in m_aggregates keeps the wrapper alive.
        m_wrappers.push_back(wrapper);
    }
}

ETHashAggregation::~ETHashAggregation()
{
    // The map's callbacks refer to members of this object, so the map goes before any of them is
    // destroyed.
    m_map.reset();
}

void ETHashAggregation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitHashAggregation(this);
}

void ETHashAggregation::Open(const Context&)
{
    // The caller's context is not passed on: Build reads the input once from start to end, so
    // forward-only is enough.
    m_operand->Open(Context(DSI_FORWARD_ONLY));
    for (SharedPtr<ETValueExpr>& key : m_keys)
    {
        key->Open();
    }
    for (SharedPtr<ETValueExpr>& aggregate : m_aggregates)
    {
        aggregate->Open();
    }
    m_map.reset();
    // Nothing is read yet; the first DoMove builds the groups.
    m_built = false;
    m_onRow = false;
    m_isOpen = true;
}

void ETHashAggregation::Close()
{
    m_map.reset();
    m_built = false;
    m_onRow = false;
    for (SharedPtr<ETValueExpr>& aggregate : m_aggregates)
    {
        aggregate->Close();
    }
    for (SharedPtr<ETValueExpr>& key : m_keys)
    {
        key->Close();
    }
    m_operand->Close();
    m_isOpen = false;
    // Comes after the map is gone, since the map was built on this memory context.
    m_memory.Recycle();
}

void ETHashAggregation::Reset()
{
    // Keys and aggregates stay open. The groups are dropped and not replayed, because the rewound
    // input may give other rows.
    m_map.reset();
    m_built = false;
    m_onRow = false;
    m_operand->Reset();
}

IColumn* ETHashAggregation::GetColumn(tolva_uint16 in_column)
{
    if (in_column >= m_columns->GetColumnCount())
    {
        SETHROW_INVALID_ARG(ET_HASH_AGGREGATION_UNIT);
    }
    return m_columns->GetColumn(in_column);
}

tolva_uint16 ETHashAggregation::GetColumnCount()
{
    return m_columns->GetColumnCount();
}

tolva_uint64 ETHashAggregation::GetFlushCount() const
{
    // The count lives in the map, so it reads 0 before the first move and again after Close or
    // Reset.
    return m_map ? m_map->GetFlushCount() : 0;
}

tolva_uint64 ETHashAggregation::GetMergePassCount() const
{
    return m_map ? m_map->GetMergePassCount() : 0;
}

void ETHashAggregation::AppendKey(size_t in_key)
{
    ETDataRequest& request = m_keyRequests[in_key];
    SqlData* value = request.GetSqlData();
    // The request still carries the previous row's null flag and offset, so both are set back
    // before the next value is fetched.
    value->SetNull(false);
    request.SetOffset(0);
    request.SetMaxSize(RETRIEVE_ALL_DATA);
    m_keys[in_key]->RetrieveData(request);
    // RetrieveData expects a marker byte per key and, unless the key is null, a length and the
    // bytes. The lengths keep the keys "ab", "c" apart from "a", "bc".
    DSIExtGroupKey::Append(m_sortKeyGetters[in_key].get(), *value, m_keyBytes);
}

void ETHashAggregation::Build()
{
    ETAggStateAllocator& allocator = *m_allocator;
    std::vector<ETHashAggrFnWrapper*>& wrappers = m_wrappers;
    std::vector<size_t>& offsets = m_stateOffsets;
    std::vector<size_t>& texts = m_textOffsets;
    // The callbacks capture references bound to members, not to Build's own storage, so they stay
    // valid while DoMove uses the map after Build has returned. The first fills a new state block,
    // the second merges two blocks of one group. An m_bufferCap of 0 selects the default buffer
    // size.
    m_map.reset(new ETHashMap(
        m_memory.GetContext(), m_stateSize,
        [&wrappers, &offsets, &texts](tolva_byte* out_states) {
            for (size_t text : texts)
            {
                if (NO_TEXT != text)
                {
                    // The block is raw memory at this point, so the empty cell is copied in as
                    // bytes.
                    const FirstText none = {{0, 0}, 0};
                    std::memcpy(out_states + text, &none, sizeof(none));
                }
            }
            for (size_t i = 0; i < wrappers.size(); ++i)
            {
                wrappers[i]->GetStateManager()->ConstructState(out_states + offsets[i]);
            }
        },
        [&wrappers, &offsets, &texts](ETAllocator& io_leftAllocator, tolva_byte* io_left,
                                      ETAllocator& in_rightAllocator, tolva_byte* in_right) {
            for (size_t text : texts)
            {
                if (NO_TEXT != text)
                {
                    MergeFirstText(io_leftAllocator, *reinterpret_cast<FirstText*>(io_left + text),
                                   in_rightAllocator, *reinterpret_cast<const FirstText*>(in_right + text));
                }
            }
            for (size_t i = 0; i < wrappers.size(); ++i)
            {
                // The left state is both an input and the output, so a state manager must bear
                // writing its result over its left operand.
                wrappers[i]->GetStateManager()->MergeState(io_leftAllocator, io_left + offsets[i],
                                                           in_rightAllocator, in_right + offsets[i],
                                                           io_leftAllocator, io_left + offsets[i]);
            }
        },
        m_bufferCap, (0 == m_bufferCap) ? ETHashMap::DEFAULT_BUFFER_SIZE : m_bufferCap, &m_isCanceled, allocator,
        m_varCells));
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    m_rowNumber = 0;
    while (m_operand->Move(next))
    {
        CheckAndThrowIfCanceled(m_isCanceled);
        // Numbers start at 1 and rise in input order, which is what lets MergeFirstText tell the
        // earlier of two texts.
        ++m_rowNumber;
        m_keyBytes.clear();
        for (size_t i = 0; i < m_keys.size(); ++i)
        {
            AppendKey(i);
        }
        // Rows with equal key bytes get the same group's block, so the updates below add to what
        // earlier rows left there.
        tolva_byte* states = m_map->Insert(m_keyBytes.data(), static_cast<tolva_uint32>(m_keyBytes.size()));
        for (size_t i = 0; i < m_keys.size(); ++i)
        {
            KeepFirstText(i, states);
        }
        for (size_t i = 0; i < m_wrappers.size(); ++i)
        {
            m_wrappers[i]->GetStateUpdater()->UpdateState(allocator, states + m_stateOffsets[i]);
        }
        // Must stay last in the loop: the updates above write through states, which points into
        // the map, and a flush may give up that memory.
        m_map->TriggerFlush();
    }
    // Set only when the input has been read to its end, so an exception on the way does not leave
    // a partial result marked as built.
    m_built = true;
}

void ETHashAggregation::KeepFirstText(size_t in_key, tolva_byte* io_states)
{
    const size_t offset = m_textOffsets[in_key];
    if (NO_TEXT == offset)
    {
        return;
    }
    FirstText& first = *reinterpret_cast<FirstText*>(io_states + offset);
    SqlData* value = m_keyRequests[in_key].GetSqlData();
    // The group's first text stays: under a collation that ignores case, "Abc" followed by "ABC"
    // reads back as "Abc". A null needs no cell, because the key's marker byte already tells it.
    if ((0 != first.m_value.m_handle) || value->IsNull())
    {
        return;
    }
    // The key request still holds the row's value.
    const tolva_uint32 length = value->GetLength();
    // Allocated even for length 0, so that an empty text counts as kept and a later row does not
    // replace it.
    const size_t handle = m_allocator->Create(length);
    if ((0 != length) && (nullptr != value->GetBuffer()))
    {
        std::memcpy(m_allocator->GetAllocation(handle), value->GetBuffer(), length);
    }
    first.m_value.m_handle = handle;
    first.m_value.m_length = length;
    first.m_row = m_rowNumber;
}

bool ETHashAggregation::DoMove(const ETMoveRequest&)
{
    CheckAndThrowIfCanceled(m_isCanceled);
    // The first move after Open or Reset consumes the whole input before it returns. The request
    // is ignored: each call steps to the next group.
    if (!m_built)
    {
        Build();
    }
    // RetrieveData refuses to run unless this is true, so no cell is read before the first group
    // or after the last.
    m_onRow = m_map->MoveToNextRow();
    return m_onRow;
}

bool ETHashAggregation::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_onRow)
    {
        SETHROW_INVALID_OPR(ET_HASH_AGGREGATION_UNIT, "RetrieveData");
    }
    if (in_column < m_keys.size())
    {
        // Keys vary in length, so the walk passes over those before in_column. A 4-byte first key
        // takes 1 + 4 + 4 = 9 bytes and the second starts at offset 9; a null first key takes only
        // its marker byte.
        tolva_uint32 length = 0;
        const tolva_byte* key = m_map->GetKey(length);
        const tolva_byte* end = key + length;
        for (tolva_uint16 i = 0;; ++i)
        {
            TOLVA_ASSERT(key < end);
            const bool isNull = 0 == *key++;
            tolva_uint32 size = 0;
            if (!isNull)
            {
                // Copied bytewise, because the length may sit at an address not aligned for an
                // integer.
                std::memcpy(&size, key, sizeof(size));
                key += sizeof(size);
            }
            if (i == in_column)
            {
                // Text comes from the group's cell and not from the key, whose bytes need not give
                // the original back.
                if (!isNull && (NO_TEXT != m_textOffsets[i]))
                {
                    const FirstText& first =
                        *reinterpret_cast<const FirstText*>(m_map->GetStates() + m_textOffsets[i]);
                    io_request.GetSqlData()->SetNull(false);
                    return io_request.SatisfyWith(m_map->GetAllocator().GetAllocation(first.m_value.m_handle),
                                                  first.m_value.m_length);
                }
                ISortKeyGetter* getter = m_sortKeyGetters[i].get();
                // Without a getter the key bytes are themselves the value. A null is passed on as
                // a null pointer with size 0.
                if (isNull || (nullptr == getter))
                {
                    return io_request.SatisfyWith(isNull ? nullptr : key, size);
                }
                SqlData* value = io_request.GetSqlData();
                const SqlTypeMetadata* type = m_columns->GetColumn(in_column)->GetMetadata();
                // The getter writes straight into the caller's value, so that value must already
                // have the column's type.
                if ((nullptr == value) || (value->GetMetadata()->GetTDWType() != type->GetTDWType()))
                {
                    // A value of another type; only a conversion may turn it into this one.
                    SETHROW_INVALID_OPR(ET_HASH_AGGREGATION_UNIT, "RetrieveData");
                }
                value->SetNull(false);
                const bool more =
                    getter->RetrieveData(key, size, *value, io_request.GetOffset(), io_request.GetMaxSize());
                if ((TDW_SQL_NUMERIC == type->GetTDWType()) || (TDW_SQL_DECIMAL == type->GetTDWType()))
                {
                    // The key keeps the digits without trailing zeros; the
                    // value gets the column's scale back where that loses
                    // no digit.
                    TDWExactNumericType* number = static_cast<TDWExactNumericType*>(value->GetBuffer());
                    // In a column of scale 2, 1.50 comes back from the key as 1.5 with scale 1 and
                    // is raised to scale 2. A scale that is already large enough is left alone.
                    if (number->GetScale() < type->GetScale())
                    {
                        number->SetScale(type->GetScale());
                    }
                }
                return more;
            }
            // For a null key size is 0, and only the marker byte, already passed, is skipped.
            key += size;
        }
    }
    // With two keys, output column 3 is aggregate 1.
    const size_t aggregate = in_column - m_keys.size();
    if (aggregate >= m_wrappers.size())
    {
        SETHROW_INVALID_ARG(ET_HASH_AGGREGATION_UNIT);
    }
    // Handles inside the state are resolved through the allocator the map names, as for the texts
    // above, and not through m_allocator directly.
    return m_wrappers[aggregate]->GetStateManager()->RetrieveDataFromState(
        m_map->GetAllocator(), io_request, m_map->GetStates() + m_stateOffsets[aggregate]);
}

void ETHashAggregation::GetBookmark(tolva_byte*)
{
    // Groups are handed out in one forward walk, and only Reset or reopening leads back to an
    // earlier one.
    SETHROW_INVALID_OPR(ET_HASH_AGGREGATION_UNIT, "GetBookmark");
}

bool ETHashAggregation::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR(ET_HASH_AGGREGATION_UNIT, "GotoBookmark");
}
