// The stream converter through ICU, for any pair of encodings: the source goes into a UTF-16 intermediate.
#include "Support/PlatformAbstraction/ICU/WideStreamConverter.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

// Converts in two stages with one ICU converter each: source bytes to UTF-16 in m_uCharBuffer,
// then from there to the target encoding. The intermediate outlives a call, so after a full target
// the units from m_uCharPtr to m_uCharEndPtr go first into the next one, and a refill waits until
// they are used up. Plain mode lets a character be split between two targets, with ICU holding the
// rest; nul-terminated mode moves the start of a split character into m_targetPartialBuffer.
// ReInitialize must come between unrelated texts, since both converters carry state from call to
// call.
WideStreamConverter::WideStreamConverter(EncodingType in_sourceEnc, EncodingType in_targetEnc, bool in_nulTerminate)
    : AbstractWideStreamConverter(in_sourceEnc, in_targetEnc, in_nulTerminate),
      m_sourceConv(ICUUtils::OpenConverter(in_sourceEnc)),
      m_targetConv(nullptr),
      m_uCharPtr(m_uCharBuffer),
      m_uCharEndPtr(m_uCharBuffer),
      m_targetPartialBytes(0),
      m_inputFlushed(false)
{
    // The destructor does not run for an object whose constructor throws, so the first converter
    // has to be closed here by hand.
    try
    {
        m_targetConv = ICUUtils::OpenConverter(in_targetEnc);
    }
    catch (...)
    {
        ucnv_close(m_sourceConv);
        TOLVA_RETHROW;
    }
    TOLVA_ASSERT(sizeof(m_targetPartialBuffer) >= m_maxBytesInTargetCodePoint);
}

WideStreamConverter::~WideStreamConverter()
{
    ucnv_close(m_sourceConv);
    ucnv_close(m_targetConv);
}

// Asks ICU for source bytes it keeps from a character cut at the end of a piece. Units waiting in
// the intermediate and bytes in the partial buffer do not count.
bool WideStreamConverter::HasUnflushedData() const
{
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_toUCountPending(m_sourceConv, &status) > 0;
}

void WideStreamConverter::ReInitialize()
{
    AbstractWideStreamConverter::ReInitialize();
    m_targetPartialBytes = 0;
    // Both always: a converter left in the middle of a character would
    // carry it into the next text.
    ucnv_resetToUnicode(m_sourceConv);
    ucnv_resetFromUnicode(m_targetConv);
    m_inputFlushed = false;
    m_uCharPtr = m_uCharBuffer;
    m_uCharEndPtr = m_uCharBuffer;
}

void WideStreamConverter::ThrowConversionError(UErrorCode in_status) const
{
    if ((U_INVALID_CHAR_FOUND == in_status) || (U_TRUNCATED_CHAR_FOUND == in_status) ||
        (U_ILLEGAL_CHAR_FOUND == in_status))
    {
        std::vector<tolva_wstring> parameters;
        parameters.push_back(tolva_wstring(std::to_string(static_cast<int>(in_status))));
        parameters.push_back(tolva_wstring(u_errorName(in_status)));
        parameters.push_back(tolva_wstring(ICUUtils::GetEncoding(m_sourceEnc)));
        parameters.push_back(tolva_wstring(ICUUtils::GetEncoding(m_targetEnc)));
        char hex[4] = {0, 0, 0, 0};
        const tolva_size_t bytes = (m_sourceLength >= 2) ? 2 : static_cast<tolva_size_t>(m_sourceLength);
        TypeConverter::ConvertToHexString(reinterpret_cast<const tolva_byte*>(m_sourceBuffer), bytes, hex, false);
        parameters.push_back(tolva_wstring(hex));
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "ICUEncodingError", parameters, -1, -1));
    }
    ICUUtils::ThrowConversionError(in_status);
}

// Writes from the start of the intermediate, so it may be called only once the earlier units have
// been read.
void WideStreamConverter::FillIntermediate()
{
    UChar* target = m_uCharBuffer;
    const char* source = m_sourcePtr;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(m_sourceConv, &target, m_uCharBuffer + INTERMEDIATE_LENGTH, &source, SourceEnd(), nullptr,
                   m_flush, &status);
    m_sourcePtr = source;
    m_uCharPtr = m_uCharBuffer;
    m_uCharEndPtr = target;
    // Kept apart from m_finishedSource: when a source ended without flushing and the flush is
    // asked for later, IsInputComplete turns false and one more call lets ICU deal with a
    // character cut at the end of the text.
    m_inputFlushed = m_flush;
    m_targetDataLeft = true;
    // On overflow the source is not marked finished, even if ICU has read all of it, because units
    // that did not fit are still inside the converter.
    if (U_ZERO_ERROR == status)
    {
        m_finishedSource = true;
    }
    else if (U_BUFFER_OVERFLOW_ERROR != status)
    {
        ThrowConversionError(status);
    }
}

// ICU moves m_uCharPtr itself. A full target is a normal result: the bytes that did not fit stay
// in the converter and come first at the next call, which the nul-terminated mode relies on.
UErrorCode WideStreamConverter::FromIntermediate(char* in_end, const UChar* in_sourceLimit, bool in_flush)
{
    char* target = m_targetPtr;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(m_targetConv, &target, in_end, &m_uCharPtr, in_sourceLimit, nullptr, in_flush, &status);
    Advance(target - m_targetPtr);
    if ((U_ZERO_ERROR != status) && (U_BUFFER_OVERFLOW_ERROR != status))
    {
        ThrowConversionError(status);
    }
    return status;
}

bool WideStreamConverter::ConvertUpTo(char* in_end)
{
    for (;;)
    {
        // The intermediate is flushed out only once it holds the end of the
        // text: a lead surrogate at its end may be completed by the next fill.
        const bool flush = m_flush && m_finishedSource && m_inputFlushed;
        // Units left from an earlier target go out before a refill, which would overwrite them.
        if (U_BUFFER_OVERFLOW_ERROR == FromIntermediate(in_end, m_uCharEndPtr, flush))
        {
            return true;
        }
        if (IsInputComplete())
        {
            return false;
        }
        FillIntermediate();
    }
}

void WideStreamConverter::DoConvert()
{
    if (ConvertUpTo(TargetEnd()))
    {
        m_finishedTarget = true;
        m_targetDataLeft = true;
    }
    else
    {
        m_targetDataLeft = false;
        m_finishedTarget = (m_targetPtr == TargetEnd());
    }
}

// If 2 of a character's 3 bytes fitted, those 2 move to the partial buffer while ICU keeps the
// third; a later call writes both parts in a row.
void WideStreamConverter::HoldBack(char* in_charStart)
{
    const tolva_signed_native bytes = m_targetPtr - in_charStart;
    if (bytes > m_maxBytesInTargetCodePoint)
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidNumCodePtInBuffer", -1, -1));
    }
    memcpy(m_targetPartialBuffer, in_charStart, bytes);
    m_targetPartialBytes = static_cast<tolva_uint8>(bytes);
    memset(in_charStart, 0, bytes);
    m_targetPtr = in_charStart;
    m_bytesWritten -= bytes;
}

void WideStreamConverter::DoConvertWithNul()
{
    if (TargetEnd() - m_targetPtr < m_bytesInTargetCodeUnit)
    {
        m_finishedTarget = true;
        m_targetDataLeft = true;
        return;
    }
    char* const end = TargetEnd() - m_bytesInTargetCodeUnit;

    // The start of a character that did not fit the previous target, then
    // the rest of it that ICU still holds.
    if (0 != m_targetPartialBytes)
    {
        if (end - m_targetPtr < m_targetPartialBytes)
        {
            m_finishedTarget = true;
            m_targetDataLeft = true;
            WriteTerminator();
            return;
        }
        char* const charStart = m_targetPtr;
        memcpy(m_targetPtr, m_targetPartialBuffer, m_targetPartialBytes);
        Advance(m_targetPartialBytes);
        m_targetPartialBytes = 0;
        // The limit equals the read position, so ICU takes no new unit and just writes the bytes
        // it kept. If they still do not fit, the character is held back again from its start.
        if (U_BUFFER_OVERFLOW_ERROR == FromIntermediate(end, m_uCharPtr, false))
        {
            HoldBack(charStart);
            m_finishedTarget = true;
            m_targetDataLeft = true;
            WriteTerminator();
            return;
        }
    }

    // The bulk, holding back room for one widest character.
    bool moreData = true;
    // In a 100-byte target with one-byte units and a widest character of 4, end is at 99 and the
    // bulk stops at 95. The rest of a character cut there is written before end by the drain pass
    // below.
    const tolva_signed_native room = end - m_targetPtr - m_maxBytesInTargetCodePoint;
    if (room >= 1)
    {
        moreData = ConvertUpTo(m_targetPtr + room);
    }

    // Then one UTF-16 unit at a time, so that no character is cut: first
    // the bytes ICU held back from a character the bulk cut.
    bool drain = true;
    while (moreData)
    {
        const UChar* limit = m_uCharPtr;
        bool flush = false;
        if (!drain)
        {
            if (m_uCharPtr == m_uCharEndPtr)
            {
                if (!IsInputComplete())
                {
                    FillIntermediate();
                    continue;
                }
                // The end of the text; a flush writes what ICU still holds.
                if (!m_flush)
                {
                    moreData = false;
                    break;
                }
                flush = true;
            }
            else
            {
                // A lead surrogate alone writes nothing, so a cut character's bytes begin at the
                // charStart of its own pass.
                limit = m_uCharPtr + 1;
            }
        }
        drain = false;
        char* const charStart = m_targetPtr;
        if (U_BUFFER_OVERFLOW_ERROR == FromIntermediate(end, limit, flush))
        {
            // When no byte was written, ICU holds the entire character and there is nothing to
            // take off the target.
            if (m_targetPtr != charStart)
            {
                HoldBack(charStart);
            }
            m_finishedTarget = true;
            m_targetDataLeft = true;
            WriteTerminator();
            return;
        }
        if (flush)
        {
            moreData = false;
        }
    }
    m_targetDataLeft = false;
    m_finishedTarget = (m_targetPtr == end);
    WriteTerminator();
}
