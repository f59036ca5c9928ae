// The values of one group of a DISTINCT aggregate.
#include "VAZAziruz/ETree/Value/ETDistinctValueStore.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/ICollator.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ETAggregateValueOrder.h"
#include "VAZAziruz/ETree/Value/ETValueTypeDispatch.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const DISTINCT_STORE_UNIT = "ETree/Value/ETDistinctValueStore";

// A value of T read back from its holder's bytes.
template <class T>
T StoredValue(const std::string& in_image)
{
    // The bytes are copied into a zeroed buffer aligned for T, because the string's own storage
    // need not be aligned for it. A short image leaves zeros at the end: 2 bytes read as a 4-byte
    // T fill the first two and leave the other two at 0.
    alignas(T) unsigned char raw[sizeof(T)] = {};
    memcpy(raw, in_image.data(), std::min(sizeof(T), in_image.size()));
    return *reinterpret_cast<const T*>(raw);
}

template <class T>
int CompareStored(const std::string& in_left, const std::string& in_right)
{
    return ETAggregateCompare(StoredValue<T>(in_left), StoredValue<T>(in_right), false);
}

// Byte by byte, a shorter value before a longer one it starts.
int CompareBytes(const std::string& in_left, const std::string& in_right)
{
    // Bytes compare as unsigned and the sizes count, so 0x7F comes before 0x80, embedded zeros
    // take part, and "ab" comes before "abc".
    return in_left.compare(in_right);
}

} // namespace

// The order is settled once, here. Character types get a collator, which Less prefers whenever
// there is one; binary types keep CompareBytes; the others take the comparison of their fixed
// value type, or CompareBytes when the dispatch yields void.
ETDistinctValueStore::ETDistinctValueStore(const SqlTypeMetadata* in_metadata,
                                           const SharedPtr<ICollation>& in_collation,
                                           const DSI::CancelFlag& in_isCanceled)
    : m_comparison(&CompareBytes),
      m_folded(0),
      m_position(0),
      m_mode(MODE_NONE),
      m_isSorted(false),
      m_isCanceled(in_isCanceled)
{
    TOLVA_ASSERT_AS(in_metadata, "in_metadata");
    if (in_metadata->IsAnyCharacterType())
    {
        const SharedPtr<ICollation> collation =
            in_collation.IsNull() ? DSIColumnMetadata::GetDefaultCollation() : in_collation;
        m_collator = collation->CreateCollator(in_metadata->GetEncoding());
    }
    else if (!in_metadata->IsBinaryType())
    {
        m_comparison = ETWithFixedValueType(*in_metadata, [](auto in_tag) -> Comparison {
            typedef typename decltype(in_tag)::Type T;
            if constexpr (std::is_void<T>::value)
            {
                return &CompareBytes;
            }
            else
            {
                return &CompareStored<T>;
            }
        });
    }
}

ETDistinctValueStore::~ETDistinctValueStore() {}

void ETDistinctValueStore::AppendCell()
{
    // Duplicates are folded away whenever the values appended since the last
    // fold outnumber those kept then, so the store stays near the count of
    // distinct values and each value is sorted a few times at most.
    const size_t appended = m_values.size() - m_folded;
    // With nothing folded yet, the append that finds 4096 values folds them. If 10000 were kept,
    // the next fold waits for 10001 newer ones. It runs before the new cell is added, so an
    // unfilled cell is not taken for an empty value.
    if ((appended >= 4096) && (appended > m_folded))
    {
        SortAndFold();
    }
    // An append also ends any reading: the next MoveNext sorts again and starts from the first
    // value.
    m_isSorted = false;
    m_values.emplace_back();
    m_mode = MODE_WRITING;
}

void ETDistinctValueStore::WriteData(SqlData* in_data, tolva_uint64 in_offset)
{
    if (MODE_WRITING != m_mode)
    {
        SETHROW_INVALID_OPR(DISTINCT_STORE_UNIT, "WriteData");
    }
    std::string& value = m_values.back();
    // Whatever was stored from in_offset on is dropped, and a gap before it is filled with zeros.
    // A piece "XY" at offset 4 turns "abcdef" into "abcdXY"; offset 0 starts the value over.
    value.resize(static_cast<size_t>(in_offset));
    if (0 != in_data->GetLength())
    {
        value.append(static_cast<const char*>(in_data->GetBuffer()), in_data->GetLength());
    }
}

bool ETDistinctValueStore::MoveNext()
{
    if (m_isCanceled)
    {
        TOLVA_THROW(SEVazAziruzException(DIAG_OPER_CANCELED, tolva_wstring(L"OperationCanceled")));
    }
    // The first read after an append sorts and stays on position 0; later reads step on. Values 3,
    // 1, 3 become 1, 3, so the calls return true, true, false.
    if (!m_isSorted)
    {
        SortAndFold();
        m_isSorted = true;
        m_position = 0;
    }
    else if (MODE_READING == m_mode)
    {
        ++m_position;
    }
    m_mode = MODE_READING;
    return m_position < m_values.size();
}

bool ETDistinctValueStore::RetrieveValue(ETDataRequest& io_request)
{
    if ((MODE_READING != m_mode) || (m_position >= m_values.size()))
    {
        SETHROW_INVALID_OPR(DISTINCT_STORE_UNIT, "RetrieveValue");
    }
    const std::string& value = m_values[m_position];
    // The request is given the address inside m_values, which the next append, fold or Reset may
    // invalidate.
    return io_request.SatisfyWith(value.data(), static_cast<tolva_uint32>(value.size()));
}

void ETDistinctValueStore::Reset()
{
    m_mode = MODE_NONE;
    m_values.clear();
    // This must fall together with m_values: AppendCell subtracts it from the size without sign,
    // so a leftover count would wrap to a huge number and trigger folds.
    m_folded = 0;
    m_position = 0;
    m_isSorted = false;
}

void ETDistinctValueStore::SortAndFold()
{
    // std::unique compares neighbours only, so equal values must first be brought together. The
    // stable sort lets the earliest appended form survive: if a collation holds "Ab" and "AB"
    // equal and "Ab" came first, "Ab" is kept, also across later folds.
    std::stable_sort(m_values.begin(), m_values.end(),
                     [this](const std::string& in_left, const std::string& in_right) { return Less(in_left, in_right); });
    m_values.erase(std::unique(m_values.begin(), m_values.end(),
                               [this](const std::string& in_left, const std::string& in_right) {
                                   return Equal(in_left, in_right);
                               }),
                   m_values.end());
    m_folded = m_values.size();
}

bool ETDistinctValueStore::Less(const std::string& in_left, const std::string& in_right) const
{
    if (!m_collator.IsNull())
    {
        // Collators refuse null addresses, also for empty values.
        static const tolva_byte s_empty = 0;
        const tolva_byte* left = in_left.empty() ? &s_empty : reinterpret_cast<const tolva_byte*>(in_left.data());
        const tolva_byte* right = in_right.empty() ? &s_empty : reinterpret_cast<const tolva_byte*>(in_right.data());
        return m_collator->Compare(left, static_cast<tolva_uint32>(in_left.size()), right,
                                   static_cast<tolva_uint32>(in_right.size())) < 0;
    }
    return m_comparison(in_left, in_right) < 0;
}

bool ETDistinctValueStore::Equal(const std::string& in_left, const std::string& in_right) const
{
    // Derived from Less, so folding and sorting cannot disagree about which values are equal.
    return !Less(in_left, in_right) && !Less(in_right, in_left);
}
