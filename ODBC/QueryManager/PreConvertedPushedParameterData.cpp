// The data-at-execution values the ODBC layer converts itself, kept per parameter in one byte buffer (flag.
#include "ODBC/QueryManager/PreConvertedPushedParameterData.h"

#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Statement/Statement.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Converted values go into one byte buffer per parameter and come out through a read index that
// only moves forwards, so the reader has to take or skip entries in the order they were added. An
// entry is a flag byte, followed for a non-null value by its length, if the parameter has no fixed
// one, and its bytes. The constructor decides which parameters get a context, and the other
// methods require one, so callers ask HasContext first. A value that arrives in pieces is added
// once and then extended in place while it is still the last entry.
PreConvertedPushedParameterData::PreConvertedPushedParameterData(Statement& in_statement, tolva_uint16 in_numParams)
{
    m_contexts.resize(in_numParams);
    for (tolva_uint16 i = 1; i <= in_numParams; ++i)
    {
        ImplParamDescriptorRecord* ipd = in_statement.GetIPD()->FindRecord(static_cast<SQLSMALLINT>(i));
        AppDescriptorRecord* apd = in_statement.GetCurrentAPD()->FindRecord(static_cast<SQLSMALLINT>(i));
        // Parameters without a record, those that take no input and those the statement leaves to
        // the engine keep a null slot, which HasContext reports as false.
        if ((nullptr == ipd) || (nullptr == apd) ||
            ((SQL_PARAM_INPUT != ipd->GetParameterType()) && (SQL_PARAM_INPUT_OUTPUT != ipd->GetParameterType())) ||
            !in_statement.ShouldVELHandlePushedParamsFor(ipd->GetMetadata(), *apd))
        {
            continue;
        }
        m_contexts[i - 1].reset(new Context());
        const SqlTypeMetadata& metadata = ipd->GetMetadata();
        if (metadata.IsCharacterOrBinaryType())
        {
            // A known length of 0 makes each entry store its own, which lets later pieces extend
            // it. Other types leave HasLength false until their first non-null value.
            m_contexts[i - 1]->HasLength = true;
            m_contexts[i - 1]->Length = 0;
        }
    }
}

bool PreConvertedPushedParameterData::HasContext(tolva_uint16 in_paramNum) const
{
    // Parameter numbers start at 1, so 0 has to be ruled out before the subtraction.
    return (0 < in_paramNum) && (in_paramNum <= m_contexts.size()) && m_contexts[in_paramNum - 1];
}

PreConvertedPushedParameterData::Context& PreConvertedPushedParameterData::GetContext(tolva_uint16 in_paramNum)
{
    TOLVA_ASSERT_AS(HasContext(in_paramNum), "context");
    return *m_contexts[in_paramNum - 1];
}

void PreConvertedPushedParameterData::AddConvertedValue(tolva_uint16 in_paramNum, SqlData* in_value)
{
    Context& context = GetContext(in_paramNum);
    // Taken before the flag is pushed, so it points at the flag and the stored length, if there is
    // one, starts one byte further on.
    context.LastAddedValueIndex = context.Data.size();
    if (nullptr == in_value)
    {
        context.Data.push_back(DEFAULT_VALUE);
        return;
    }
    if (in_value->IsNull())
    {
        context.Data.push_back(NULL_VALUE);
        return;
    }
    const tolva_uint32 length = in_value->GetLength();
    // NULL and default entries return above, so only a real value can fix the width that later
    // values must match.
    if (!context.HasLength)
    {
        context.HasLength = true;
        context.Length = length;
    }
    TOLVA_ASSERT_AS((0 == context.Length) || (context.Length == length), "length");
    context.Data.push_back(NON_NULL_VALUE);
    // A 3-byte value with its own length takes 1 + 4 + 3 = 8 bytes; a value of fixed width 8 takes
    // 1 + 8 = 9.
    if (0 == context.Length)
    {
        const tolva_byte* bytes = reinterpret_cast<const tolva_byte*>(&length);
        context.Data.insert(context.Data.end(), bytes, bytes + sizeof(length));
    }
    const tolva_byte* value = static_cast<const tolva_byte*>(in_value->GetBuffer());
    context.Data.insert(context.Data.end(), value, value + length);
}

void PreConvertedPushedParameterData::AppendDataToPreviouslyAddedConvertedValue(tolva_uint16 in_paramNum,
                                                                                SqlData& in_piece)
{
    Context& context = GetContext(in_paramNum);
    TOLVA_ASSERT(context.HasLength && (0 == context.Length));
    TOLVA_ASSERT(context.LastAddedValueIndex + 1 + sizeof(tolva_uint32) <= context.Data.size());
    TOLVA_ASSERT(NON_NULL_VALUE == context.Data[context.LastAddedValueIndex]);
    tolva_uint32 stored = 0;
    std::memcpy(&stored, &context.Data[context.LastAddedValueIndex + 1], sizeof(stored));
    // The entry must end the buffer, because the new bytes are inserted at the end.
    TOLVA_ASSERT(context.LastAddedValueIndex + 1 + sizeof(stored) + stored == context.Data.size());
    const tolva_byte* value = static_cast<const tolva_byte*>(in_piece.GetBuffer());
    context.Data.insert(context.Data.end(), value, value + in_piece.GetLength());
    stored += in_piece.GetLength();
    // With the flag at 10 and 3 bytes stored, the buffer ends at 18; adding 2 bytes moves the end
    // to 20 and the length to 5. The address is computed again because the insert may have moved
    // the buffer.
    std::memcpy(&context.Data[context.LastAddedValueIndex + 1], &stored, sizeof(stored));
}

bool PreConvertedPushedParameterData::GetNextConvertedValue(tolva_uint16 in_paramNum, SqlData& io_target)
{
    Context& context = GetContext(in_paramNum);
    TOLVA_ASSERT_AS(context.ReadIndex < context.Data.size(), "ReadIndex");
    const tolva_byte flag = context.Data[context.ReadIndex++];
    switch (flag)
    {
    case NULL_VALUE: io_target.SetNull(true); return true;
    // The target is left untouched, so the caller has to act on the false result.
    case DEFAULT_VALUE: return false;
    case NON_NULL_VALUE: break;
    default: TOLVA_ABORT("Invalid flag value %d", static_cast<int>(flag));
    }
    // The target may still be marked NULL from an earlier row.
    io_target.SetNull(false);
    TOLVA_ASSERT(context.HasLength);
    tolva_uint32 length = context.Length;
    if (0 == context.Length)
    {
        TOLVA_ASSERT(context.ReadIndex + sizeof(length) <= context.Data.size());
        std::memcpy(&length, &context.Data[context.ReadIndex], sizeof(length));
        context.ReadIndex += sizeof(length);
        io_target.SetLength(length);
    }
    TOLVA_ASSERT(context.ReadIndex + length <= context.Data.size());
    TOLVA_ASSERT(io_target.GetLength() >= length);
    // An empty value can be the last entry, and then there is no element at ReadIndex to take the
    // address of.
    if (0 != length)
    {
        std::memcpy(io_target.GetBuffer(), &context.Data[context.ReadIndex], length);
    }
    context.ReadIndex += length;
    return true;
}

// Walks the same layout as GetNextConvertedValue without copying, so the two must change together
// or the read index loses its place.
void PreConvertedPushedParameterData::SkipNextConvertedValue(tolva_uint16 in_paramNum)
{
    Context& context = GetContext(in_paramNum);
    TOLVA_ASSERT_AS(context.ReadIndex < context.Data.size(), "ReadIndex");
    const tolva_byte flag = context.Data[context.ReadIndex++];
    if (NON_NULL_VALUE != flag)
    {
        TOLVA_ASSERT_AS(flag <= DEFAULT_VALUE, "Invalid flag value");
        return;
    }
    tolva_uint32 length = context.Length;
    if (0 == context.Length)
    {
        TOLVA_ASSERT(context.ReadIndex + sizeof(length) <= context.Data.size());
        std::memcpy(&length, &context.Data[context.ReadIndex], sizeof(length));
        context.ReadIndex += sizeof(length);
    }
    TOLVA_ASSERT(context.ReadIndex + length <= context.Data.size());
    context.ReadIndex += length;
}

} // namespace ODBC
} // namespace Tolva
