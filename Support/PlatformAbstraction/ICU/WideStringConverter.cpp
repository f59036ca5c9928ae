// The process's converter between tolva_wstring and byte buffers, used from every thread.
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/ICUUtils.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <new>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The C utility library's number of UTF-16LE, and of "no direct type".
const int DIRECT_UTF16LE = 1;
// Given to the direct lookups in place of a number. They are asked even then, and a null function
// or a negative size sends the conversion on to ICU.
const int DIRECT_NONE = 7;

// Flags of a whole-buffer direct conversion: the source is final.
const int DIRECT_FINAL = 1;

int ToDirectType(EncodingType in_encoding)
{
    return EncodingInfo::HasEquivalentTlconvType(in_encoding) ? EncodingInfo::ToTlconvType(in_encoding) : DIRECT_NONE;
}

// Where a unit's one ASCII-carrying byte sits, and the unit's size.
struct AsciiUnit
{
    tolva_signed_native m_size;
    tolva_signed_native m_carrier;
};

// UTF-32LE of valid code points only, written as UTF-16 into io_text; false
// (io_text unchanged) for any other input, which ICU then converts with its
// substitutions. Wide-character literals come this way: the ICU converter
// costs some thousands of instructions per call, this loop a few per unit.
bool ConvertValidUtf32LE(const void* in_data, tolva_int32 in_lengthInBytes, tolva_wstring& io_text)
{
    if (0 != (in_lengthInBytes % 4))
    {
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(in_data);
    const tolva_int32 count = in_lengthInBytes / 4;
    // Put together byte by byte, so that in_data needs no alignment and the host's byte order
    // plays no part.
    const auto codePoint = [bytes](tolva_int32 in_index) {
        const unsigned char* unit = bytes + 4 * static_cast<size_t>(in_index);
        return static_cast<tolva_uint32>(unit[0]) | (static_cast<tolva_uint32>(unit[1]) << 8) |
               (static_cast<tolva_uint32>(unit[2]) << 16) | (static_cast<tolva_uint32>(unit[3]) << 24);
    };
    // The first pass checks and counts, the second one writes. Nothing touches io_text before the
    // whole input is known to be valid, which lets the caller go on with the same string after
    // false.
    tolva_int64 units = 0;
    for (tolva_int32 i = 0; i < count; ++i)
    {
        const tolva_uint32 cp = codePoint(i);
        // The gap from 0xD800 to 0xDFFF holds the surrogates, which are not valid in UTF-32; they
        // reach the last branch, as does a value above 0x10FFFF.
        if ((cp < 0xD800) || ((cp >= 0xE000) && (cp <= 0xFFFF)))
        {
            units += 1;
        }
        else if ((cp >= 0x10000) && (cp <= 0x10FFFF))
        {
            units += 2;
        }
        else
        {
            return false;
        }
    }
    if (2 * units > 0x7FFFFFFF)
    {
        return false;
    }
    const tolva_int32 bytesOut = static_cast<tolva_int32>(2 * units);
    char16_t* target = reinterpret_cast<char16_t*>(io_text.GetWritableBuffer(bytesOut));
    for (tolva_int32 i = 0; i < count; ++i)
    {
        const tolva_uint32 cp = codePoint(i);
        // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits
        // 0x200 give 0xDE00.
        if (cp < 0x10000)
        {
            *target++ = static_cast<char16_t>(cp);
        }
        else
        {
            *target++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *target++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    io_text.ReleaseWritableBuffer(bytesOut);
    return true;
}

// The letter A is 41 00 in UTF-16LE, so the carrier is byte 0, and 00 00 00 41 in UTF-32BE, so it
// is byte 3. Encodings not listed are treated as one byte per unit.
AsciiUnit AsciiUnitOf(EncodingType in_encoding)
{
    switch (in_encoding)
    {
    case ENC_UTF16_LE: return AsciiUnit{2, 0};
    case ENC_UTF16_BE: return AsciiUnit{2, 1};
    case ENC_UTF32_LE: return AsciiUnit{4, 0};
    case ENC_UTF32_BE: return AsciiUnit{4, 3};
    default: return AsciiUnit{1, 0};
    }
}

} // namespace

// Borrows an idle converter of the encoding for one thread, opening a new
// one when the pool is empty, and gives it back when done.
class WideStringConverter::AutoPoolConverter
{
public:
    // Takes the converter given back last. The lock is held for the pop alone, so no thread waits
    // while another one converts.
    AutoPoolConverter(ConverterPool& io_pool, EncodingType in_encoding)
        : m_poolEntry(io_pool.m_converterPool), m_poolLock(io_pool.m_poolLock), m_converter(nullptr)
    {
        {
            CriticalSectionLock lock(m_poolLock);
            if (!m_poolEntry.empty())
            {
                m_converter = m_poolEntry.back();
                m_poolEntry.pop_back();
            }
        }
        if (nullptr == m_converter)
        {
            // Opened outside the lock: opening can take long, and a spare is harmless.
            m_converter = ICUUtils::OpenConverter(in_encoding);
        }
    }

    // Gives the converter back as it stands, without a reset, so whoever met an error has to call
    // Reset first. A destructor must not throw: if the vector cannot grow, the converter is closed
    // instead of leaked.
    ~AutoPoolConverter()
    {
        try
        {
            CriticalSectionLock lock(m_poolLock);
            m_poolEntry.push_back(m_converter);
        }
        catch (const std::bad_alloc&)
        {
            ucnv_close(m_converter);
        }
    }

    // A copy would give the same converter back twice, and two threads could then share it.
    AutoPoolConverter(const AutoPoolConverter&) = delete;
    AutoPoolConverter& operator=(const AutoPoolConverter&) = delete;

    UConverter* Get() const { return m_converter; }

    // Clears the state a failed or cut conversion left behind.
    void Reset() const { ucnv_reset(m_converter); }

private:
    std::vector<UConverter*>& m_poolEntry;
    CriticalSection& m_poolLock;
    UConverter* m_converter;
};

// Without direct functions the lookups fail at once, which leaves the copy, the UTF-32LE loop and
// ICU.
WideStringConverter::WideStringConverter() : m_directConverters{nullptr, nullptr}
{
}

WideStringConverter::WideStringConverter(const DirectConverters& in_directConverters)
    : m_directConverters(in_directConverters)
{
}

// Takes no lock and sees just the idle converters. A borrowed one has to be back by now, because
// its return would write into a destroyed pool.
WideStringConverter::~WideStringConverter()
{
    for (ConverterPool& pool : m_converterPoolTable)
    {
        for (UConverter* converter : pool.m_converterPool)
        {
            ucnv_close(converter);
        }
    }
}

WideStringConverter::ConverterPool& WideStringConverter::GetPool(EncodingType in_encoding)
{
    TOLVA_ASSERT(ENC_MAX >= in_encoding);
    TOLVA_ASSERT(0 <= static_cast<tolva_int32>(in_encoding));
    return m_converterPoolTable[in_encoding];
}

// Prefers the converter registered with tolva_wstring. Until there is one, a static instance
// without direct functions serves; C++ constructs it once, even when several threads arrive
// together.
IWStringConverter& WideStringConverter::GetProcessConverter()
{
    IWStringConverter* converter = tolva_wstring::GetWStringConverter();
    if (nullptr != converter)
    {
        return *converter;
    }
    static WideStringConverter s_icuOnly;
    return s_icuOnly;
}

// Counts idle converters; a borrowed one is missing from the pool until it is returned.
size_t WideStringConverter::GetPooledConverterCount(EncodingType in_encoding)
{
    ConverterPool& pool = GetPool(in_encoding);
    CriticalSectionLock lock(pool.m_poolLock);
    return pool.m_converterPool.size();
}

WideStringConverter::DirectConvertProc WideStringConverter::GetDirectProc(EncodingType in_source,
                                                                          EncodingType in_target) const
{
    if (nullptr == m_directConverters.m_getProc)
    {
        return nullptr;
    }
    return m_directConverters.m_getProc(ToDirectType(in_source), ToDirectType(in_target));
}

int WideStringConverter::GetDirectSize(EncodingType in_source, EncodingType in_target, tolva_int64 in_bytes) const
{
    // A negative count has to be caught here, since the cast below would turn it into a huge
    // unsigned one. Callers take a negative result as having no direct route.
    if ((nullptr == m_directConverters.m_getSize) || (in_bytes < 0))
    {
        return -1;
    }
    return m_directConverters.m_getSize(ToDirectType(in_source), ToDirectType(in_target),
                                        static_cast<unsigned long>(in_bytes));
}

// Tries the routes in order of cost: a copy for UTF-16LE, the loop for valid UTF-32LE, a direct
// converter, then ICU. A null in_data clears io_dest, while a length of 0 makes it empty but not
// null.
void WideStringConverter::ConvertToWString(const void* in_data, tolva_int32 in_lengthInBytes,
                                           EncodingType in_encoding, tolva_wstring& io_dest)
{
    if (nullptr == in_data)
    {
        io_dest.Clear();
        return;
    }
    tolva_int32 length = in_lengthInBytes;
    // TOLVA_NTS asks for the length to be counted up to the terminator, and is replaced before the
    // checks below, which expect a real byte count.
    if (TOLVA_NTS == length)
    {
        length = tolva_number_cast_throw<tolva_int32>(GetNulTerminatedStringLength(in_data, in_encoding), __func__,
                                                      __FILE__, __LINE__);
    }
    TOLVA_ASSERT_AS(length >= 0, "in_lengthInBytes >= 0");
    if (0 == length)
    {
        if (io_dest.IsNull())
        {
            io_dest = tolva_wstring::Empty();
        }
        else
        {
            io_dest.Remove(0, io_dest.GetLength());
        }
        return;
    }

    // Built aside and swapped in, so that a failure leaves io_dest as it was.
    tolva_wstring text;
    if (ENC_UTF16_LE == in_encoding)
    {
        // Already in the string's own encoding, so the bytes go in unchecked; unpaired surrogates
        // pass through as they are.
        tolva_memcpy(text.GetWritableBuffer(length), length, in_data, length);
        text.ReleaseWritableBuffer(length);
        io_dest.Swap(text);
        return;
    }

    if ((ENC_UTF32_LE == in_encoding) && ConvertValidUtf32LE(in_data, length, text))
    {
        io_dest.Swap(text);
        return;
    }

    const DirectConvertProc direct = GetDirectProc(in_encoding, ENC_UTF16_LE);
    const int maxLength = GetDirectSize(in_encoding, ENC_UTF16_LE, length);
    if ((nullptr != direct) && (maxLength >= 0))
    {
        BUF source = BUF_INIT;
        BUF dest = BUF_INIT;
        buf_map(&source, in_data, static_cast<size_t>(length));
        buf_map_write(&dest, text.GetWritableBuffer(maxLength), static_cast<size_t>(maxLength));
        const int result = direct(&source, &dest, DIRECT_FINAL);
        if ((0 == result) && (0 == buf_len(&source)))
        {
            TOLVA_ASSERT_AS(buf_len(&dest) <= static_cast<size_t>(maxLength), "buf_len(&dest) <= maxLength");
            text.ReleaseWritableBuffer(static_cast<tolva_int32>(buf_len(&dest)));
            io_dest.Swap(text);
            return;
        }
        // Reached when the direct converter reported a problem or left source unread. Its output
        // is dropped, and ICU starts again on the whole input.
        text.ReleaseWritableBuffer(0);
    }

    AutoPoolConverter converter(GetPool(in_encoding), in_encoding);
    const char* bytes = static_cast<const char*>(in_data);
    UErrorCode status = U_ZERO_ERROR;
    // A first call with no buffer just measures. ICU then reports an overflow along with the
    // number of units needed, so that status is expected here.
    const int32_t units = ucnv_toUChars(converter.Get(), nullptr, 0, bytes, length, &status);
    if ((U_BUFFER_OVERFLOW_ERROR != status) && U_FAILURE(status))
    {
        converter.Reset();
        ICUUtils::ThrowConversionError(status);
    }
    // ICU functions return at once when handed a failure status, so the overflow of the measuring
    // call has to be cleared.
    status = U_ZERO_ERROR;
    char16_t* target = reinterpret_cast<char16_t*>(text.GetWritableBuffer(2 * units));
    // The capacity leaves no room for a terminator. ICU answers with a warning, which U_FAILURE
    // does not count as an error.
    ucnv_toUChars(converter.Get(), target, units, bytes, length, &status);
    if (U_FAILURE(status))
    {
        // The buffer is released before the throw, so that the string is not left in its writable
        // state.
        text.ReleaseWritableBuffer(0);
        converter.Reset();
        ICUUtils::ThrowConversionError(status);
    }
    text.ReleaseWritableBuffer(2 * units);
    io_dest.Swap(text);
}

tolva_int32 WideStringConverter::GetUpperBoundLengthAsEncoding(const tolva_wstring& in_source,
                                                               EncodingType in_encoding)
{
    return GetUpperBoundLengthAsEncoding(reinterpret_cast<const char16_t*>(in_source.GetConstBuffer()),
                                         static_cast<tolva_uint32>(in_source.GetLength()), in_encoding);
}

// Meant for sizing a buffer: possibly more than needed when a direct size function covers the
// pair, otherwise the exact length at the cost of a measuring run through ICU.
tolva_int32 WideStringConverter::GetUpperBoundLengthAsEncoding(const char16_t* in_sourceData,
                                                               tolva_uint32 in_sourceLength, EncodingType in_encoding)
{
    if (nullptr == in_sourceData)
    {
        return 0;
    }
    // Doubled in 64 bits, because 3,000,000,000 units would wrap in 32.
    const tolva_int64 bytes = 2 * static_cast<tolva_int64>(in_sourceLength);
    if (ENC_UTF16_LE == in_encoding)
    {
        return tolva_number_cast_throw<tolva_int32>(bytes, __func__, __FILE__, __LINE__);
    }
    const int bound = GetDirectSize(ENC_UTF16_LE, in_encoding, bytes);
    return (bound >= 0) ? bound : GetLengthAsEncoding(in_sourceData, in_sourceLength, in_encoding);
}

tolva_int32 WideStringConverter::GetLengthAsEncoding(const tolva_wstring& in_source, EncodingType in_encoding)
{
    return GetLengthAsEncoding(reinterpret_cast<const char16_t*>(in_source.GetConstBuffer()),
                               static_cast<tolva_uint32>(in_source.GetLength()), in_encoding);
}

tolva_int32 WideStringConverter::GetLengthAsEncoding(const char16_t* in_sourceData, tolva_uint32 in_sourceLength,
                                                     EncodingType in_encoding)
{
    if (nullptr == in_sourceData)
    {
        return 0;
    }
    if (ENC_UTF16_LE == in_encoding)
    {
        return tolva_number_cast_throw<tolva_int32>(2 * static_cast<tolva_uint64>(in_sourceLength), __func__,
                                                    __FILE__, __LINE__);
    }
    const int32_t length = tolva_number_cast_throw<int32_t>(in_sourceLength, __func__, __FILE__, __LINE__);
    AutoPoolConverter converter(GetPool(in_encoding), in_encoding);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t bytes = ucnv_fromUChars(converter.Get(), nullptr, 0, in_sourceData, length, &status);
    // Overflow is the usual outcome: the single unit U+00E9 measured for UTF-8 gives 2 bytes and
    // that status. The converter is reset for it too, but an exception is thrown for other
    // failures alone.
    if (U_ZERO_ERROR != status)
    {
        converter.Reset();
        if ((U_BUFFER_OVERFLOW_ERROR != status) && U_FAILURE(status))
        {
            ICUUtils::ThrowConversionError(status);
        }
    }
    return bytes;
}

tolva_int32 WideStringConverter::ConvertFromWString(const tolva_wstring& in_source, void* in_buffer,
                                                    tolva_int32 in_bufferLength, EncodingType in_encoding,
                                                    bool& out_isTruncated)
{
    return ConvertFromWString(reinterpret_cast<const char16_t*>(in_source.GetConstBuffer()),
                              static_cast<tolva_uint32>(in_source.GetLength()), in_buffer, in_bufferLength,
                              in_encoding, out_isTruncated);
}

// Returns a count of bytes. The UTF-16LE copy and ICU can cut the text to the buffer, whereas the
// direct route is taken when its upper bound fits.
tolva_int32 WideStringConverter::ConvertFromWString(const char16_t* in_sourceData, tolva_uint32 in_sourceLength,
                                                    void* in_buffer, tolva_int32 in_bufferLength,
                                                    EncodingType in_encoding, bool& out_truncated)
{
    TOLVA_ASSERT(in_bufferLength >= 0);
    TOLVA_ASSERT(in_buffer);
    const tolva_int32 byteLength = tolva_number_cast_throw<tolva_int32>(2 * static_cast<tolva_uint64>(in_sourceLength),
                                                                        __func__, __FILE__, __LINE__);
    if (nullptr == in_sourceData)
    {
        out_truncated = false;
        return 0;
    }
    if (ENC_UTF16_LE == in_encoding)
    {
        // A code unit is not split: 10 bytes of text into a buffer of 7 copy 6, and out_truncated
        // is set because 6 is less than 10.
        tolva_int32 count = (byteLength < in_bufferLength) ? byteLength : in_bufferLength;
        count -= count % 2;
        tolva_memcpy(in_buffer, static_cast<size_t>(in_bufferLength), in_sourceData, static_cast<size_t>(count));
        out_truncated = count < byteLength;
        return count;
    }

    const DirectConvertProc direct = GetDirectProc(ENC_UTF16_LE, in_encoding);
    const int maxSize = GetDirectSize(ENC_UTF16_LE, in_encoding, byteLength);
    // The bound is compared, not the real size, so that the direct converter cannot run out of
    // room. With a bound of 30 and a 20-byte buffer the text goes to ICU, even if it would need
    // just 12.
    if ((nullptr != direct) && (maxSize >= 0) && (maxSize <= in_bufferLength))
    {
        BUF source = BUF_INIT;
        BUF dest = BUF_INIT;
        buf_map(&source, in_sourceData, static_cast<size_t>(byteLength));
        buf_map_write(&dest, in_buffer, static_cast<size_t>(maxSize));
        if ((0 == direct(&source, &dest, DIRECT_FINAL)) && (0 == buf_len(&source)))
        {
            TOLVA_ASSERT_AS(buf_len(&dest) <= static_cast<size_t>(maxSize), "buf_len(&dest) <= maxSize");
            out_truncated = false;
            return static_cast<tolva_int32>(buf_len(&dest));
        }
    }

    AutoPoolConverter converter(GetPool(in_encoding), in_encoding);
    UErrorCode status = U_ZERO_ERROR;
    // The cast of the length loses nothing, as twice that length has passed the checked cast
    // above.
    const int32_t bytes = ucnv_fromUChars(converter.Get(), static_cast<char*>(in_buffer), in_bufferLength,
                                          in_sourceData, static_cast<int32_t>(in_sourceLength), &status);
    out_truncated = false;
    // A text that fills the buffer to the last byte leaves no room for ICU's terminator and gives
    // a warning. It is neither truncated nor an error, but the converter is reset all the same.
    if (U_ZERO_ERROR != status)
    {
        converter.Reset();
        if (U_BUFFER_OVERFLOW_ERROR == status)
        {
            // The length the text needs, not what fitted.
            out_truncated = true;
        }
        else if (U_FAILURE(status))
        {
            ICUUtils::ThrowConversionError(status);
        }
    }
    return bytes;
}

tolva_signed_native WideStringConverter::GetNulTerminatedStringLength(const void* in_string, EncodingType in_encoding)
{
    return EncodingInfo::GetNullTerminatedStringLength(in_string, in_encoding);
}

// The source is taken to be ASCII and its bytes are not checked. A negative source length returns
// true with the target untouched.
bool WideStringConverter::ConvertFromASCIIString(const tolva_char* in_asciiSourceBuffer,
                                                 tolva_signed_native in_sourceLength, void* out_targetBuffer,
                                                 tolva_signed_native in_targetLength, EncodingType in_targetEncoding,
                                                 bool in_nullTerminate)
{
    if (in_sourceLength < 0)
    {
        return true;
    }
    const AsciiUnit unit = AsciiUnitOf(in_targetEncoding);
    unsigned char* target = static_cast<unsigned char*>(out_targetBuffer);
    const tolva_signed_native room = (in_targetLength < 0) ? 0 : in_targetLength;
    // Compared in units so that a huge source length cannot wrap the byte count.
    const tolva_signed_native terminator = in_nullTerminate ? 1 : 0;
    // With 10 bytes of room, UTF-16 and a terminator, 10 / 2 - 1 lets up to 4 characters through.
    if (in_sourceLength > room / unit.m_size - terminator)
    {
        // A text that does not fit is not written in part; the whole target is zeroed instead.
        tolva_memset(target, 0, static_cast<size_t>(room));
        return false;
    }
    const tolva_signed_native required = (in_sourceLength + terminator) * unit.m_size;
    // Zeroing first supplies both the terminator and the other bytes of each unit, so the loop has
    // to set the carriers alone.
    tolva_memset(target, 0, static_cast<size_t>(required));
    for (tolva_signed_native i = 0; i < in_sourceLength; ++i)
    {
        target[i * unit.m_size + unit.m_carrier] = static_cast<unsigned char>(in_asciiSourceBuffer[i]);
    }
    return true;
}

// False has two meanings: the target was too small and was not touched, or it was filled and
// terminated although some unit had a byte set outside its carrier.
bool WideStringConverter::ConvertToASCIIString(const void* in_sourceBuffer, tolva_signed_native in_sourceLengthInBytes,
                                               EncodingType in_sourceEncoding, tolva_char* out_asciiTargetBuffer,
                                               tolva_signed_native in_targetLength)
{
    if (in_sourceLengthInBytes < 0)
    {
        return true;
    }
    const AsciiUnit unit = AsciiUnitOf(in_sourceEncoding);
    const tolva_signed_native units = in_sourceLengthInBytes / unit.m_size;
    // An equal count is refused too, as the terminator needs one more place: 4 units need a target
    // of at least 5.
    if (units >= in_targetLength)
    {
        return false;
    }
    const unsigned char* source = static_cast<const unsigned char*>(in_sourceBuffer);
    bool allAscii = true;
    for (tolva_signed_native i = 0; i < units; ++i)
    {
        for (tolva_signed_native b = 0; b < unit.m_size; ++b)
        {
            // U+20AC in UTF-16LE is AC 20: the 20 lies outside the carrier and clears allAscii.
            // The loop goes on, and AC is still stored.
            if ((b != unit.m_carrier) && (0 != source[i * unit.m_size + b]))
            {
                allAscii = false;
            }
        }
        out_asciiTargetBuffer[i] = static_cast<tolva_char>(source[i * unit.m_size + unit.m_carrier]);
    }
    out_asciiTargetBuffer[units] = '\0';
    return allAscii;
}
