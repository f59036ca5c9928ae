// Moves character data whose encoding the application shares by copying code units of N bytes (1, 2 or 4).
#include "ODBC/DataProcessing/OutputDataCopyStrategy.h"

#include "ODBC/DataProcessing/OutputDataConverter.h"
#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/NumberCast.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/UnalignedAccess.h"
#include "tools/tools.h"

#include <algorithm>
#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// An empty value may have no buffer at all: nothing to copy, and memcpy must
// not see its null pointer.
void CopyCodeUnits(tolva_byte* out_target, const void* in_source, size_t in_count)
{
    if (0 != in_count)
    {
        std::memcpy(out_target, in_source, in_count);
    }
}

} // namespace

// m_pending counts the bytes at the end of the adaptor's last chunk that are not copied yet.
// m_sourceOffset already includes them, so they can only come from that chunk, not from a new
// request.
template <int N>
OutputDataCopyStrategy<N>::OutputDataCopyStrategy(OutputDataMultipartConverter& in_converter, tolva_int16 in_cType)
    : OutputDataMultipartStrategy(in_converter, in_cType, true), m_pending(0), m_moreInSource(true)
{}

template <int N>
void OutputDataCopyStrategy<N>::ChildReInitialize()
{
    m_pending = 0;
    m_moreInSource = true;
}

// Leaves m_sourceOffset alone: the caller advances it once it knows the length of the chunk. A
// NULL that was delivered also clears m_moreInSource, while one without an indicator leaves it set
// for another try.
template <int N>
bool OutputDataCopyStrategy<N>::RetrieveChunk(tolva_signed_native in_maxSize, int& out_outcome, SQLLEN* io_indicator)
{
    SqlData* data = m_adaptor.GetData(m_sourceOffset, in_maxSize);
    if (data->IsNull())
    {
        out_outcome = OnNullChunk(io_indicator);
        m_moreInSource = m_moreInSource && (CONVERTER_OUTPUT_DONE != out_outcome);
        return true;
    }
    m_moreInSource = m_adaptor.HasDataRemaining();
    return false;
}

template <int N>
int OutputDataCopyStrategy<N>::Convert(SQLLEN* io_length, SQLLEN* io_indicator)
{
    tolva_byte* target = static_cast<tolva_byte*>(m_target->GetBufferAtOffset());
    const tolva_signed_native length = std::max<tolva_signed_native>(0, m_target->GetMetadata()->GetOctetLength());
    // Only whole code units are used: 7 bytes with N = 2 give a capacity of 6, of which 4 are for
    // data and 2 for the terminator.
    const tolva_signed_native capacity = length - (length % N);
    m_target->SetNull(false);
    int outcome = CONVERTER_OUTPUT_DONE;
    if (capacity <= N)
    {
        // No room for a code unit besides the terminator.
        if (0 == m_sourceOffset)
        {
            if (RetrieveChunk(N, outcome, io_indicator))
            {
                return outcome;
            }
            const tolva_uint32 got = m_adaptor.GetSqlData()->GetLength();
            if (0 != got)
            {
                m_pending = got;
                m_sourceOffset = got;
            }
        }
        m_moreData = (0 != m_pending) || m_moreInSource;
        // With less than one code unit of capacity the target is left untouched.
        if (capacity == N)
        {
            std::memset(target, 0, N);
        }
        SetLengthAndIndicatorPointers(io_length, io_indicator, 0);
        // An empty value fits a buffer that holds just the terminator.
        return (m_moreData || (capacity < N)) ? CONVERTER_OUTPUT_TRUNCATED : CONVERTER_OUTPUT_DONE;
    }
    tolva_signed_native room = capacity - N;
    tolva_signed_native copied = 0;
    if (0 != m_pending)
    {
        SqlData* data = m_adaptor.GetSqlData();
        const tolva_uint32 previous = m_pending;
        // With 6 bytes pending and room for 4, 4 are copied, 2 stay pending and the part is
        // reported as cut.
        const tolva_uint32 take = static_cast<tolva_uint32>(std::min<tolva_signed_native>(room, m_pending));
        CopyCodeUnits(target, static_cast<const tolva_byte*>(data->GetBuffer()) + (data->GetLength() - m_pending), take);
        m_pending -= take;
        room -= take;
        copied += take;
        m_moreData = m_moreInSource || (take != previous);
    }
    else
    {
        m_moreData = m_moreInSource;
    }
    // Room is left only when the pending bytes are used up, so a new chunk never replaces one
    // whose tail is still needed.
    while ((0 < room) && m_moreInSource)
    {
        // The request can exceed the room, so a chunk larger than the room is a normal case,
        // handled below.
        if (RetrieveChunk(std::max<tolva_signed_native>(room, 16), outcome, io_indicator))
        {
            return outcome;
        }
        SqlData* data = m_adaptor.GetSqlData();
        const tolva_signed_native got = data->GetLength();
        m_sourceOffset += static_cast<tolva_uint64>(got);
        // Without this the loop would repeat the same request without end.
        if ((0 == got) && m_moreInSource)
        {
            TR4CE(1, "DSII returned no data, and claimed there was more. MaxSize=%zu",
                  static_cast<size_t>(std::max<tolva_signed_native>(room, 16)));
            TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidSrcData")));
        }
        // With N = 2 and a 12-byte buffer the room is 10. A chunk of 16 bytes fills it and leaves
        // 6 pending, while the offset has moved on by all 16.
        if (got > room)
        {
            CopyCodeUnits(target + copied, data->GetBuffer(), static_cast<size_t>(room));
            m_pending = tolva_number_cast_throw<tolva_uint32>(got - room, __func__, __FILE__, __LINE__);
            copied += room;
            room = 0;
            m_moreData = true;
            break;
        }
        CopyCodeUnits(target + copied, data->GetBuffer(), static_cast<size_t>(got));
        copied += got;
        room -= got;
        m_moreData = m_moreInSource;
    }
    // Always fits, since the room was reduced by N before anything was copied.
    std::memset(target + copied, 0, N);
    SetLengthAndIndicatorPointers(io_length, io_indicator, copied);
    return m_moreData ? CONVERTER_OUTPUT_TRUNCATED : CONVERTER_OUTPUT_DONE;
}

template <int N>
void OutputDataCopyStrategy<N>::SetLengthAndIndicatorPointers(SQLLEN* io_length, SQLLEN* io_indicator,
                                                              tolva_int64 in_copied)
{
    m_target->SetConvertedLength(static_cast<tolva_signed_native>(in_copied));
    if (nullptr != io_indicator)
    {
        // The length is stored after this and must win when both pointers are the same.
        Support::StoreUnaligned<SQLLEN>(io_indicator, 0);
    }
    if (nullptr == io_length)
    {
        return;
    }
    tolva_int64 total = in_copied;
    if (m_moreData)
    {
        // When the value was cut, the bytes of the last chunk still waiting here are counted in
        // before the remaining length is added.
        total = AddRemainingLength(total + m_pending, true);
    }
    Support::StoreUnaligned(io_length, static_cast<SQLLEN>(total));
}

// The member bodies are visible only in this source file, so a code unit size not instantiated
// here would fail to link.
template class OutputDataCopyStrategy<1>;
template class OutputDataCopyStrategy<2>;
template class OutputDataCopyStrategy<4>;

} // namespace ODBC
} // namespace Tolva
