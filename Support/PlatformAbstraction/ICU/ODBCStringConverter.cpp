// The process's one ODBC string converter.
#include "Support/PlatformAbstraction/ICU/ODBCStringConverter.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/TolvaAbort.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Carries text between ODBC buffers and wide strings, working in bytes inside and turning results
// into code units only on return. Input calls settle the length first (null, counted, terminated
// or refused) and then pass the bytes to the wide string's Assign. Output and measuring calls
// share one ICU converter, so they hold the mutex from the reset check to the last use. A flag
// records that a call may have left state in that converter, and the next call resets it before
// converting.
tolva_uint8 CodeUnitWidth(EncodingType in_encoding)
{
    return EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
}

[[noreturn]] void ThrowInvalidLength()
{
    TOLVA_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, "InvalidStrOrBuffLen", -1, -1));
}

[[noreturn]] void ThrowByteAlignment()
{
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "StrByteAlignErr", -1, -1));
}

// Bytes up to the first zero byte.
tolva_int32 NarrowLength(const tolva_byte* in_source)
{
    return tolva_number_cast_throw<tolva_int32>(strlen(reinterpret_cast<const char*>(in_source)), __func__,
                                                __FILE__, __LINE__);
}

// A narrow text's byte count, counted for TOLVA_NTS; other negatives are refused.
tolva_int32 NarrowLength(const tolva_byte* in_source, tolva_int32 in_length)
{
    if (TOLVA_NTS == in_length)
    {
        return NarrowLength(in_source);
    }
    if (in_length < 0)
    {
        ThrowInvalidLength();
    }
    return in_length;
}

} // namespace

ODBCStringConverter::ODBCStringConverter()
    : ODBCStringConverter(tolva_wstring::GetDriverManagerEncoding())
{
}

// Members are initialised in the order the class declares them, and m_maxBytesInCodePoint reads
// the two before it, so that order must stay. In UTF-16 it is 2 bytes times 2 units, 4.
ODBCStringConverter::ODBCStringConverter(EncodingType in_sqlwcharEncoding)
    : m_encoding(in_sqlwcharEncoding),
      m_bytesInCodeUnit(CodeUnitWidth(in_sqlwcharEncoding)),
      m_maxCodeUnitsInCodePoint(EncodingInfo::GetMaxCodeUnitsInCodePoint(in_sqlwcharEncoding)),
      m_maxBytesInCodePoint(static_cast<tolva_uint8>(m_bytesInCodeUnit * m_maxCodeUnitsInCodePoint)),
      m_converter(ICUUtils::OpenConverter(in_sqlwcharEncoding)),
      m_converterNeedsFlush(false)
{
}

ODBCStringConverter::~ODBCStringConverter()
{
    if (nullptr != m_converter)
    {
        ucnv_close(m_converter);
    }
}

void ODBCStringConverter::ConvertSQLCHARCharsToWString(const tolva_byte* in_source, EncodingType in_appCharEncoding,
                                                       tolva_int32 in_length, bool /* in_isLengthInBytes */,
                                                       tolva_wstring& io_dest)
{
    // Tested before the length, because TOLVA_NTS would make NarrowLength read through the
    // pointer. A null pointer gives the null string, a zero length the empty one.
    if (nullptr == in_source)
    {
        io_dest.Clear();
        return;
    }
    const tolva_int32 length = NarrowLength(in_source, in_length);
    if (0 == length)
    {
        io_dest = tolva_wstring::Empty();
        return;
    }
    io_dest.Assign(in_source, length, in_appCharEncoding);
}

void ODBCStringConverter::ConvertSQLWCHARCharsToWString(const tolva_byte* in_source, tolva_int32 in_length,
                                                        bool in_isLengthInBytes, tolva_wstring& io_dest,
                                                        bool in_keepNullTerminator)
{
    if (nullptr == in_source)
    {
        io_dest.Clear();
        return;
    }
    tolva_int64 bytes = 0;
    if (TOLVA_NTS == in_length)
    {
        // Measuring stops at the terminator, so in_keepNullTerminator makes no difference for
        // terminated input.
        bytes = GetSQLWCHARStringLength(in_source);
    }
    else if (0 == in_length)
    {
        io_dest = tolva_wstring::Empty();
        return;
    }
    else if (in_length < 0)
    {
        ThrowInvalidLength();
    }
    else
    {
        // Multiplied in 64 bits: 2147483647 two-byte units are 4294967294 bytes, more than 32
        // signed bits hold.
        bytes = static_cast<tolva_int64>(in_length) * (in_isLengthInBytes ? 1 : m_bytesInCodeUnit);
        // Only a length given in bytes can fail here, such as 5 bytes of two-byte units; a count
        // of units is a multiple by construction.
        if (0 != (bytes % m_bytesInCodeUnit))
        {
            ThrowByteAlignment();
        }
        if (!in_keepNullTerminator)
        {
            // Cut at the first code unit that is all zero bytes.
            for (tolva_int64 at = 0; at < bytes; at += m_bytesInCodeUnit)
            {
                // Whole units are tested at aligned offsets, so a zero byte inside a character
                // doesn't end the text. In UTF-16LE the bytes 41 00 00 00 42 00 are cut at offset
                // 2, leaving "A".
                const tolva_byte* unit = in_source + at;
                bool allZero = true;
                for (tolva_uint8 i = 0; allZero && (i < m_bytesInCodeUnit); ++i)
                {
                    allZero = (0 == unit[i]);
                }
                if (allZero)
                {
                    bytes = at;
                    break;
                }
            }
        }
    }
    // Narrowed only after the cut, so a huge buffer with an early terminator is judged by its text
    // and not by its stated size.
    const tolva_int32 length = tolva_number_cast_throw<tolva_int32>(bytes, __func__, __FILE__, __LINE__);
    if (0 == length)
    {
        io_dest = tolva_wstring::Empty();
        return;
    }
    io_dest.Assign(in_source, length, m_encoding);
}

tolva_uint64 ODBCStringConverter::GetSQLCHARToSQLWCHARMaxBufferLength(const tolva_byte* in_string,
                                                                      tolva_int32 in_length, bool in_isLengthInBytes,
                                                                      bool in_isInput)
{
    if (nullptr == in_string)
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidNullParam", -1, -1));
    }
    // For 10 narrow bytes as input with UTF-16 as SQLWCHAR, this gives (10 + 1) * 4 = 44 bytes, or
    // (10 + 1) * 2 = 22 code units.
    const tolva_int64 length = NarrowLength(in_string, in_length);
    const tolva_uint64 perCodePoint = in_isLengthInBytes ? m_maxBytesInCodePoint : m_maxCodeUnitsInCodePoint;
    // Summed in 64 bits: a 32-bit sum would wrap for the largest length.
    return static_cast<tolva_uint64>(length + (in_isInput ? 1 : 0)) * perCodePoint;
}

tolva_int32 ODBCStringConverter::GetLengthAsSQLWCHARString(const tolva_wstring& in_source, bool in_isLengthInBytes)
{
    if (in_source.IsNull())
    {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(m_criticalSection);
    FlushConverter();
    UErrorCode status = U_ZERO_ERROR;
    // With no target and zero capacity ICU only counts. Non-empty text then ends in
    // U_BUFFER_OVERFLOW_ERROR and empty text in the not-terminated warning, so both are expected
    // outcomes here.
    const tolva_int32 bytes =
        ucnv_fromUChars(m_converter, nullptr, 0, reinterpret_cast<const UChar*>(in_source.GetConstBuffer()),
                        in_source.GetLength(), &status);
    if ((U_ZERO_ERROR != status) && (U_BUFFER_OVERFLOW_ERROR != status) &&
        (U_STRING_NOT_TERMINATED_WARNING != status))
    {
        ICUUtils::ThrowConversionError(status);
    }
    m_converterNeedsFlush = (U_ZERO_ERROR != status);
    if (0 != (bytes % m_bytesInCodeUnit))
    {
        ThrowByteAlignment();
    }
    return in_isLengthInBytes ? bytes : bytes / m_bytesInCodeUnit;
}

tolva_int32 ODBCStringConverter::ConvertWStringToSQLWCHARString(const tolva_wstring& in_source, tolva_byte* out_dest,
                                                                tolva_int32 in_length, bool in_isLengthInBytes,
                                                                bool& out_isTruncated)
{
    // A negative capacity, SQL_NTS included, says nothing of the buffer's
    // size; the text already in it must not be taken as one.
    if (in_length < 0)
    {
        ThrowInvalidLength();
    }
    // Even the terminator has no room, so the result is truncated whatever the text, and out_dest
    // isn't touched.
    if (0 == in_length)
    {
        out_isTruncated = true;
        return 0;
    }
    tolva_int64 capacity = static_cast<tolva_int64>(in_length) * (in_isLengthInBytes ? 1 : m_bytesInCodeUnit);
    const tolva_int64 mostNeeded = (static_cast<tolva_int64>(in_source.GetLength()) + 1) * m_maxBytesInCodePoint;
    // Caps the capacity at the most the text can need, terminator included: 3 UTF-16 units need at
    // most (3 + 1) * 4 = 16 bytes, so a stated 1000 becomes 16. Later writes and clearing stay
    // within that.
    if (capacity >= mostNeeded)
    {
        capacity = mostNeeded;
    }
    if (capacity < m_bytesInCodeUnit)
    {
        out_isTruncated = true;
        return 0;
    }
    if (in_source.IsNull())
    {
        memset(out_dest, 0, m_bytesInCodeUnit);
        out_isTruncated = false;
        return 0;
    }

    std::lock_guard<std::recursive_mutex> lock(m_criticalSection);
    char* const start = reinterpret_cast<char*>(out_dest);
    // Stops one code unit short of the capacity, so the terminator written at the end has room
    // wherever conversion stops.
    char* const end = start + capacity - m_bytesInCodeUnit;
    char* target = start;
    const UChar* source = reinterpret_cast<const UChar*>(in_source.GetConstBuffer());
    const UChar* const sourceEnd = source + in_source.GetLength();
    bool done = false;
    out_isTruncated = false;
    FlushConverter();

    // The bulk in one call, holding back room for one widest code point.
    if (capacity > m_maxBytesInCodePoint + m_bytesInCodeUnit)
    {
        // Without a flush, a lead surrogate at the end stays pending in ICU. On overflow ICU has
        // advanced source past what it consumed and keeps the output that didn't fit, to be
        // written by the next call. The condition above guarantees a limit beyond start: with
        // capacity 10 in UTF-16, end is at 8 and the limit at 4.
        const UErrorCode status = FromUnicode(target, end - m_maxBytesInCodePoint, source, sourceEnd, false);
        if (U_ZERO_ERROR == status)
        {
            done = true;
        }
        else if (U_BUFFER_OVERFLOW_ERROR != status)
        {
            m_converterNeedsFlush = true;
            ICUUtils::ThrowConversionError(status);
        }
    }
    // The reserved room takes these bytes, so an overflow here is an error and not truncation.
    // They must be out before the loop starts, or convertWhole would count them in its first step
    // and clear them if that step failed. When the bulk call was skipped there is nothing to
    // write.
    if (!done)
    {
        // Bytes ICU held back from a code point cut by the bulk call.
        const UErrorCode status = FromUnicode(target, end, source, source, false);
        if (U_ZERO_ERROR != status)
        {
            m_converterNeedsFlush = true;
            ICUUtils::ThrowConversionError(status);
        }
    }
    // A step whose output fits whole or not at all: what did not fit is
    // cleared again and the text counts as truncated.
    auto convertWhole = [&](const UChar* in_sourceLimit, bool in_flush) {
        char* const before = target;
        const UErrorCode status = FromUnicode(target, end, source, in_sourceLimit, in_flush);
        if (U_BUFFER_OVERFLOW_ERROR == status)
        {
            // ICU may write part of a code point before reporting overflow, such as the first of
            // two UTF-8 bytes when one byte is left. Source isn't moved back, which is harmless
            // because truncation ends the loop.
            memset(before, 0, end - before);
            target = before;
            out_isTruncated = true;
        }
        else if (U_ZERO_ERROR != status)
        {
            m_converterNeedsFlush = true;
            ICUUtils::ThrowConversionError(status);
        }
        return U_ZERO_ERROR == status;
    };
    // Then one UTF-16 code unit at a time, never splitting a code point.
    while (!done && !out_isTruncated)
    {
        // A lead surrogate alone writes nothing and waits in ICU; the next step adds the trail and
        // writes the pair, so D83D gives 0 bytes and DE00 then gives 4 in UTF-16. Empty text takes
        // one step with no input and is done.
        if (!convertWhole((source < sourceEnd) ? source + 1 : source, false))
        {
            continue;
        }
        // The end of the text is tested before a full buffer, so an exact fit isn't called
        // truncated. In UTF-16LE, 6 bytes hold "AB" and its terminator with nothing lost; "ABC"
        // stops after "B" with input left and is truncated.
        if (source == sourceEnd)
        {
            done = true;
        }
        else if (target == end)
        {
            out_isTruncated = true;
        }
    }
    if (done)
    {
        // A lone lead surrogate at the very end is still pending in ICU:
        // flushing writes its substitute, or it does not fit.
        convertWhole(source, true);
    }
    const tolva_int32 written = static_cast<tolva_int32>(target - start);
    memset(target, 0, m_bytesInCodeUnit);
    // ICU may still hold a surrogate or the bytes that didn't fit, which would otherwise appear at
    // the start of the next text converted.
    if (out_isTruncated)
    {
        m_converterNeedsFlush = true;
    }
    return in_isLengthInBytes ? written : written / m_bytesInCodeUnit;
}

// ICU moves both pointers past what it wrote and read, which lets the caller resume in steps. The
// status is returned, not thrown, because overflow is an ordinary outcome for the bulk call and
// for convertWhole.
UErrorCode ODBCStringConverter::FromUnicode(char*& io_target, const char* in_targetLimit, const UChar*& io_source,
                                            const UChar* in_sourceLimit, bool in_flush)
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(m_converter, &io_target, in_targetLimit, &io_source, in_sourceLimit, nullptr, in_flush,
                     &status);
    return status;
}

tolva_int32 ODBCStringConverter::GetSQLWCHARStringLength(const tolva_byte* in_source) const
{
    return tolva_number_cast_throw<tolva_int32>(EncodingInfo::GetNullTerminatedStringLength(in_source, m_encoding),
                                                __func__, __FILE__, __LINE__);
}

// Call with m_criticalSection held, before the first conversion of a text: both the converter and
// the flag are shared. Resetting discards pending input and output, so it must not happen between
// the steps of one text.
void ODBCStringConverter::FlushConverter()
{
    TOLVA_ASSERT(m_converter);
    if (m_converterNeedsFlush)
    {
        ucnv_reset(m_converter);
        m_converterNeedsFlush = false;
    }
}
