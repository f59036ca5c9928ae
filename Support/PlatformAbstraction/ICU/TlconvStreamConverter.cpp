// The stream converter over one of the C utility library's direct converters.
#include "Support/PlatformAbstraction/ICU/TlconvStreamConverter.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A BUF over caller memory holding in_size unread bytes.
BUF ReadView(const void* in_data, size_t in_size)
{
    BUF view = {static_cast<unsigned char*>(const_cast<void*>(in_data)), in_size, BUF_MAPPED, 0, in_size};
    return view;
}

// A BUF over caller memory of in_size bytes to write into.
BUF WriteView(void* in_data, size_t in_size)
{
    BUF view = {static_cast<unsigned char*>(in_data), in_size, BUF_MAPPED, 0, 0};
    return view;
}

const int OPTION_FINAL = 1;
const int OPTION_REPLACE = 2;

} // namespace

TlconvStreamConverter::TlconvStreamConverter(EncodingType in_sourceEnc, EncodingType in_targetEnc,
                                             bool in_nulTerminate, WideStringConverter::DirectConvertProc in_converter)
    : AbstractWideStreamConverter(in_sourceEnc, in_targetEnc, in_nulTerminate),
      m_tlconvConv(in_converter),
      m_unconvertedBuff(WriteView(m_unconvertedBackingBuff, sizeof(m_unconvertedBackingBuff))),
      m_convertedBuff(WriteView(m_convertedBackingBuff, sizeof(m_convertedBackingBuff)))
{
    TOLVA_ASSERT(m_tlconvConv);
}

void TlconvStreamConverter::ReInitialize()
{
    AbstractWideStreamConverter::ReInitialize();
    m_unconvertedBuff.get = m_unconvertedBuff.put = 0;
    m_convertedBuff.get = m_convertedBuff.put = 0;
}

void TlconvStreamConverter::ThrowBadInput(const unsigned char* in_at, size_t in_left) const
{
    std::vector<tolva_wstring> parameters;
    parameters.push_back(tolva_wstring(ICUUtils::GetEncoding(m_sourceEnc)));
    char hex[5] = {0, 0, 0, 0, 0};
    TypeConverter::ConvertToHexString(in_at, std::min<size_t>(in_left, 2), hex, false);
    parameters.push_back(tolva_wstring(hex));
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR,
                               LocalizableDiagnostic(SUPPORT_ERROR, "ICUBadInputErr", parameters), -1, -1));
}

bool TlconvStreamConverter::DirectStep(BUF& io_target)
{
    const int options = OPTION_REPLACE | (m_flush ? OPTION_FINAL : 0);
    BUF source = ReadView(m_sourcePtr, static_cast<size_t>(SourceEnd() - m_sourcePtr));
    bool moreData = false;
    bool done = false;

    // First the character held from the previous source piece.
    if (0 != buf_len(&m_unconvertedBuff))
    {
        const size_t held = buf_len(&m_unconvertedBuff);
        const size_t topUp = std::min(buf_left(&m_unconvertedBuff), buf_len(&source));
        memcpy(buf_tail(&m_unconvertedBuff), buf_head(&source), topUp);
        buf_gain(&m_unconvertedBuff, topUp);
        // The held bytes are the end of the text only when the top-up took
        // the whole source; otherwise a character cut at the end of the
        // holding buffer goes on in the source.
        const int heldOptions = (topUp == buf_len(&source)) ? options : (options & ~OPTION_FINAL);
        const int result = m_tlconvConv(&m_unconvertedBuff, &io_target, heldOptions);
        if (-1 == result)
        {
            ThrowBadInput(buf_head(&m_unconvertedBuff), buf_len(&m_unconvertedBuff));
        }
        const size_t used = held + topUp - buf_len(&m_unconvertedBuff);
        if ((-2 == result) && (0 == used))
        {
            // Still not a whole character: every byte of the source is held.
            buf_lose(&source, topUp);
            TOLVA_ASSERT(!buf_len(&source));
            done = true;
        }
        else
        {
            // Top-up bytes the converter did not use stay in the source.
            const size_t usedFromSource = (used > held) ? used - held : 0;
            buf_lose(&source, usedFromSource);
            m_unconvertedBuff.put -= topUp - usedFromSource;
            if (-3 == result)
            {
                buf_pack(&m_unconvertedBuff);
                moreData = true;
                done = true;
            }
            else
            {
                // What remains of the held bytes themselves (none when the
                // converter worked as it should) is kept for the next step.
                buf_pack(&m_unconvertedBuff);
                if (0 != buf_len(&m_unconvertedBuff))
                {
                    moreData = 0 != buf_len(&source);
                    done = true;
                }
            }
        }
    }

    if (!done && (0 != buf_len(&source)))
    {
        const int result = m_tlconvConv(&source, &io_target, options);
        if (-1 == result)
        {
            ThrowBadInput(buf_head(&source), buf_len(&source));
        }
        if (-2 == result)
        {
            const size_t srcLeft = buf_len(&source);
            TOLVA_ASSERT(srcLeft < buf_left(&m_unconvertedBuff));
            memcpy(buf_tail(&m_unconvertedBuff), buf_head(&source), srcLeft);
            buf_gain(&m_unconvertedBuff, srcLeft);
            buf_lose(&source, srcLeft);
        }
        moreData = 0 != buf_len(&source);
    }
    m_sourcePtr += source.get;
    m_finishedSource = (0 == buf_len(&source));
    if (moreData)
    {
        // Held bytes waiting for a target keep the source open.
        m_finishedSource = m_finishedSource && (0 == buf_len(&m_unconvertedBuff));
    }
    return moreData;
}

bool TlconvStreamConverter::DirectStepInto(char* in_end)
{
    BUF target = WriteView(m_targetPtr, static_cast<size_t>(in_end - m_targetPtr));
    const bool moreData = DirectStep(target);
    Advance(static_cast<tolva_signed_native>(target.put));
    m_finishedTarget = moreData || (m_targetPtr == in_end);
    return moreData;
}

void TlconvStreamConverter::DoConvert()
{
    char* const end = TargetEnd();
    // Bytes of a character that the previous target cut.
    if (0 != buf_len(&m_convertedBuff))
    {
        const size_t bytes = std::min<size_t>(buf_len(&m_convertedBuff), static_cast<size_t>(end - m_targetPtr));
        memcpy(m_targetPtr, buf_head(&m_convertedBuff), bytes);
        buf_lose(&m_convertedBuff, bytes);
        Advance(static_cast<tolva_signed_native>(bytes));
        m_targetDataLeft = 0 != buf_len(&m_convertedBuff);
        if (m_targetPtr == end)
        {
            m_finishedTarget = true;
            m_targetDataLeft = m_targetDataLeft || !m_finishedSource || HasUnflushedData();
            return;
        }
        m_convertedBuff.get = m_convertedBuff.put = 0;
    }
    bool moreData = DirectStepInto(end);
    // The next character does not fit whole: convert it aside and cut it.
    while (moreData && (m_targetPtr < end))
    {
        const size_t targetRemaining = static_cast<size_t>(end - m_targetPtr);
        TOLVA_ASSERT(targetRemaining < m_maxBytesInTargetCodePoint);
        m_convertedBuff.get = m_convertedBuff.put = 0;
        moreData = DirectStep(m_convertedBuff);
        const size_t bytes = std::min(buf_len(&m_convertedBuff), targetRemaining);
        memcpy(m_targetPtr, buf_head(&m_convertedBuff), bytes);
        buf_lose(&m_convertedBuff, bytes);
        Advance(static_cast<tolva_signed_native>(bytes));
        moreData = moreData || (0 != buf_len(&m_convertedBuff));
    }
    if (moreData)
    {
        m_finishedTarget = true;
        m_targetDataLeft = true;
    }
    else
    {
        m_targetDataLeft = false;
        m_finishedTarget = (m_targetPtr == end);
    }
}

void TlconvStreamConverter::DoConvertWithNul()
{
    if (TargetEnd() - m_targetPtr < m_bytesInTargetCodeUnit)
    {
        m_finishedTarget = true;
        m_targetDataLeft = true;
        return;
    }
    m_targetDataLeft = DirectStepInto(TargetEnd() - m_bytesInTargetCodeUnit);
    WriteTerminator();
}
