// The stream converter of two encodings with the same bytes: a copy.
#include "Support/PlatformAbstraction/ICU/WideStreamBlitter.h"

#include "Support/Exceptions/ErrorException.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Copies source bytes to the target unchanged, since both encodings write text the same way.
// CopyInto moves what fits and sets the finished and data-left flags, and both modes go through
// it. In nul-terminated mode DoConvertWithNul first writes the bytes carried over from the
// previous piece, copies up to one code unit before the target's end, then uses IncompleteTail to
// find a cut character and takes it off. Those bytes wait in m_carry until a later call writes
// them or ReInitialize drops them.
bool IsUtf8Continuation(unsigned char in_byte)
{
    return 0x80 == (in_byte & 0xC0);
}

tolva_size_t Utf8SequenceLength(unsigned char in_lead)
{
    return (in_lead < 0x80) ? 1 : ((in_lead >> 5) == 6) ? 2 : ((in_lead >> 4) == 14) ? 3 : ((in_lead >> 3) == 30) ? 4 : 1;
}

bool IsLeadSurrogate(const unsigned char* in_unit, bool in_bigEndian)
{
    const unsigned char high = in_bigEndian ? in_unit[0] : in_unit[1];
    return 0xD8 == (high & 0xFC);
}

// The bytes at the end of the text that start a character not yet whole.
tolva_size_t IncompleteTail(const unsigned char* in_text, tolva_size_t in_length, EncodingType in_encoding,
                            tolva_uint8 in_unit)
{
    switch (in_encoding)
    {
    case ENC_UTF8:
        // Walks back from the end to the nearest byte that is not a continuation. For E2 82 that
        // is E2 at back 2, which announces 3 bytes, so 2 are cut off; for E2 82 AC back is 3 and
        // the character is whole.
        for (tolva_size_t back = 1; (back <= 4) && (back <= in_length); ++back)
        {
            const unsigned char byte = in_text[in_length - back];
            if (!IsUtf8Continuation(byte))
            {
                return (back < Utf8SequenceLength(byte)) ? back : 0;
            }
        }
        return 0;
    case ENC_UTF16_LE:
    case ENC_UTF16_BE:
    {
        const tolva_size_t partial = in_length % 2;
        const tolva_size_t whole = in_length - partial;
        // A lead surrogate as the last whole unit still waits for its trail. The UTF-16LE bytes 3D
        // D8 00 are that unit plus one odd byte, so the tail is 3.
        if ((whole >= 2) && IsLeadSurrogate(in_text + whole - 2, ENC_UTF16_BE == in_encoding))
        {
            return partial + 2;
        }
        return partial;
    }
    default:
        return in_length % in_unit;
    }
}

} // namespace

WideStreamBlitter::WideStreamBlitter(EncodingType in_sourceEnc, EncodingType in_targetEnc, bool in_nulTerminate)
    : AbstractWideStreamConverter(in_sourceEnc, in_targetEnc, in_nulTerminate), m_carryBytes(0)
{
}

void WideStreamBlitter::ReInitialize()
{
    AbstractWideStreamConverter::ReInitialize();
    m_carryBytes = 0;
}

void WideStreamBlitter::CopyInto(char* in_end)
{
    const tolva_signed_native room = in_end - m_targetPtr;
    const tolva_signed_native remaining = SourceEnd() - m_sourcePtr;
    if ((room < 0) || (remaining < 0))
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidBuffPos", -1, -1));
    }
    const tolva_signed_native bytes = (remaining > room) ? room : remaining;
    if (0 != bytes)
    {
        memcpy(m_targetPtr, m_sourcePtr, bytes);
    }
    m_sourcePtr += bytes;
    Advance(bytes);
    // With 10 bytes left and room for 6, 6 are copied and the source stays open. An exact fit
    // finishes source and target together.
    if (remaining > room)
    {
        m_finishedSource = false;
        m_finishedTarget = true;
        m_targetDataLeft = true;
    }
    else
    {
        m_finishedSource = true;
        m_finishedTarget = (m_targetPtr == in_end);
        m_targetDataLeft = false;
    }
}

void WideStreamBlitter::DoConvert()
{
    CopyInto(TargetEnd());
}

void WideStreamBlitter::DoConvertWithNul()
{
    // No room for a terminator: the target counts as full.
    if (TargetEnd() - m_targetPtr < m_bytesInTargetCodeUnit)
    {
        m_finishedTarget = true;
        m_targetDataLeft = true;
        return;
    }
    char* const end = TargetEnd() - m_bytesInTargetCodeUnit;
    if (0 != m_carryBytes)
    {
        // The carry goes out whole or not at all, and stays in m_carry when there is too little
        // room.
        if (end - m_targetPtr < m_carryBytes)
        {
            m_finishedTarget = true;
            m_targetDataLeft = true;
            WriteTerminator();
            return;
        }
        memcpy(m_targetPtr, m_carry, m_carryBytes);
        Advance(m_carryBytes);
        m_carryBytes = 0;
    }
    CopyInto(end);
    // A piece handed out while more text may follow ends on a whole character.
    if (m_finishedTarget && (m_targetDataLeft || !m_flush))
    {
        const tolva_size_t tail = IncompleteTail(reinterpret_cast<const unsigned char*>(m_targetBuffer),
                                                 static_cast<tolva_size_t>(m_bytesWritten), m_targetEnc,
                                                 m_bytesInTargetCodeUnit);
        // A tail that makes up everything written is left in place, as taking it off would hand
        // out an empty piece.
        if ((0 != tail) && (tail <= sizeof(m_carry)) && (tail < static_cast<tolva_size_t>(m_bytesWritten)))
        {
            memcpy(m_carry, m_targetPtr - tail, tail);
            memset(m_targetPtr - tail, 0, tail);
            m_targetPtr -= tail;
            m_bytesWritten -= static_cast<tolva_signed_native>(tail);
            m_carryBytes = static_cast<tolva_uint8>(tail);
            // Even with the source used up, the carried bytes still have to be written.
            m_targetDataLeft = true;
        }
    }
    WriteTerminator();
}
