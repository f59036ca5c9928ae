// DSITypeUtilities::OutputConvertedStringData: character data converted to
// the SqlData's encoding, one piece at a time.
#include "DSI/DSITypeUtilities.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverter.h"
#include "Support/PlatformAbstraction/ICU/IWStreamConverterFactory.h"
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <vector>

namespace Tolva {
namespace DSI {

namespace {

// Delivers character data into a SqlData in the encoding its metadata names, starting at a byte
// offset of the converted text. Equal encodings are copied directly, a value that surely fits is
// converted in one go, and everything else runs through a stream converter that drops the bytes
// before the offset and collects the piece after it. Nothing is remembered between calls, so the
// offset of the next call must be the sum of the lengths delivered so far, even when that falls
// inside a character.
const tolva_signed_native ENCODINGINFO_MAX_BYTES_IN_CODEPOINT = 4;

tolva_signed_native ConvertedCodeUnitBytes(EncodingType in_encoding)
{
    return EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
}

// The most bytes in_length source bytes can become in the target encoding.
tolva_signed_native ConvertedWorstCase(tolva_size_t in_length, EncodingType in_source, EncodingType in_target)
{
    // Counts each source unit as a full code point, which can only overstate the result. 10 bytes
    // of UTF-16 are 5 units; with a target of one-byte units and up to 4 per code point the bound
    // is 20.
    const tolva_size_t sourceUnits = in_length / static_cast<tolva_size_t>(ConvertedCodeUnitBytes(in_source));
    return static_cast<tolva_signed_native>(sourceUnits * static_cast<tolva_size_t>(ConvertedCodeUnitBytes(in_target)) *
                                            EncodingInfo::GetMaxCodeUnitsInCodePoint(in_target));
}

void StoreConvertedBytes(SqlData& io_data, const tolva_byte* in_bytes, tolva_size_t in_length)
{
    io_data.SetLength(static_cast<tolva_uint32>(in_length));
    tolva_memcpy(io_data.GetBuffer(), io_data.GetLength(), in_bytes, in_length);
}

// The whole text at once through the platform's string converter.
void ConvertWholeString(const void* in_value, tolva_size_t in_length, EncodingType in_sourceEnc, SqlData& io_data,
                        EncodingType in_targetEnc)
{
    // Declared outside the branch because units points into its buffer until the conversion is
    // done.
    tolva_wstring text;
    const char16_t* units = static_cast<const char16_t*>(in_value);
    tolva_uint32 unitCount = static_cast<tolva_uint32>(in_length / 2);
    if (ENC_UTF16_LE != in_sourceEnc)
    {
        text = tolva_wstring(in_value, static_cast<tolva_int32>(in_length), in_sourceEnc);
        units = reinterpret_cast<const char16_t*>(text.GetConstBuffer());
        unitCount = static_cast<tolva_uint32>(text.GetLength());
    }
    if (0 == unitCount)
    {
        // A holder that never had a value may have no buffer to convert into.
        io_data.SetLength(0);
        return;
    }
    IWStringConverter* converter = Platform::GetPlatform()->GetWStringConverter();
    const tolva_int32 upperBound = converter->GetUpperBoundLengthAsEncoding(units, unitCount, in_targetEnc);
    // The first SetLength makes room for the worst case; the one after the conversion cuts the
    // value down to the bytes really written.
    io_data.SetLength(static_cast<tolva_uint32>(upperBound));
    bool conversionTruncated = false;
    const tolva_int32 written = converter->ConvertFromWString(units, unitCount, io_data.GetBuffer(),
                                                              static_cast<tolva_int32>(io_data.GetLength()),
                                                              in_targetEnc, conversionTruncated);
    TOLVA_ASSERT(!conversionTruncated);
    io_data.SetLength(static_cast<tolva_uint32>(written));
}

// Converts at least the next whole character into io_buffer (room for two);
// returns its byte count, which may take in small characters after it.
tolva_signed_native ConvertNextCharacter(IWStreamConverter& io_converter, tolva_signed_native in_unit,
                                         tolva_byte* io_buffer)
{
    // The target is one code unit longer than the largest character. A unit has at most 4 bytes,
    // so this stays within the 8 bytes the callers provide.
    io_converter.SetTarget(io_buffer, ENCODINGINFO_MAX_BYTES_IN_CODEPOINT + in_unit);
    // A negative result counts as no bytes.
    return std::max<tolva_int32>(io_converter.Convert(true), 0);
}

} // namespace

bool DSITypeUtilities::OutputConvertedStringData(const void* in_value, tolva_size_t in_length,
                                                 EncodingType in_sourceEnc, SqlData* io_data,
                                                 tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(in_offset >= 0);
    TOLVA_ASSERT((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= 0));
    TOLVA_ASSERT(io_data);
    TOLVA_ASSERT(io_data->GetMetadata()->GetBufferOwnership() == TDW_BUFFER_OWNED);
    TOLVA_ASSERT(io_data->GetMetadata()->IsAnyCharacterType());
    if (nullptr == in_value)
    {
        io_data->SetNull(true);
        return false;
    }
    io_data->SetNull(false);
    const EncodingType targetEnc = io_data->GetMetadata()->GetEncoding();
    const tolva_byte* source = static_cast<const tolva_byte*>(in_value);

    if (targetEnc == in_sourceEnc)
    {
        TOLVA_ASSERT(in_offset <= static_cast<tolva_signed_native>(in_length));
        const tolva_signed_native rest = static_cast<tolva_signed_native>(in_length) - in_offset;
        if ((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= rest))
        {
            StoreConvertedBytes(*io_data, source + in_offset, static_cast<tolva_size_t>(rest));
            return false;
        }
        // Whole code units only.
        const tolva_signed_native unit = ConvertedCodeUnitBytes(targetEnc);
        const tolva_signed_native end = in_offset + in_maxSize;
        // The end of the piece, not its length, is rounded down to a unit boundary. With 2-byte
        // units, offset 4 and maximum 5, the end 9 becomes 8 and 4 bytes are delivered. The lower
        // limit of 0 is for an offset that is itself off the boundary, where rounding can step
        // back before it.
        const tolva_signed_native pieceLength = std::max<tolva_signed_native>(end - end % unit - in_offset, 0);
        StoreConvertedBytes(*io_data, source + in_offset, static_cast<tolva_size_t>(pieceLength));
        return true;
    }

    const tolva_signed_native lengthUpperBound = ConvertedWorstCase(in_length, in_sourceEnc, targetEnc);
    // The real converted size is not known yet, so the worst case decides. The offset must be 0
    // because ConvertWholeString can only start at the beginning.
    if ((0 == in_offset) && ((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= lengthUpperBound)))
    {
        ConvertWholeString(in_value, in_length, in_sourceEnc, *io_data, targetEnc);
        return false;
    }

    TOLVA_ASSERT(in_offset <= lengthUpperBound);
    const tolva_signed_native unit = ConvertedCodeUnitBytes(targetEnc);
    // Comparing with the difference avoids adding the offset to a very large maximum. With a bound
    // of 20 and offset 6, a maximum of 100 gives room 14 and a maximum of 5 gives room 5.
    tolva_signed_native room = ((RETRIEVE_ALL_DATA == in_maxSize) || (in_maxSize >= lengthUpperBound - in_offset))
                                   ? lengthUpperBound - in_offset
                                   : in_maxSize;
    // A new converter starts at the beginning of the source on each call, so a call costs more the
    // further its offset lies.
    AutoPtr<IWStreamConverter> converter =
        Platform::GetPlatform()->GetWStreamConverterFactory()->MakeNewWStreamConverter(in_sourceEnc, targetEnc, true);
    converter->SetSource(in_value, static_cast<tolva_signed_native>(in_length));
    std::vector<tolva_byte> piece;
    // Converted bytes held back from a character cut at the end of the piece.
    bool cutInsideCharacter = false;

    // The converted bytes before the offset are produced and dropped.
    tolva_signed_native toSkip = in_offset;
    std::vector<tolva_byte> scratch(std::max<tolva_signed_native>(32768, unit));
    // The offset may lie under the worst case and yet at or past the real end. The source then
    // runs out here, the piece stays empty and the answer is false.
    while ((0 < toSkip) && converter->HasTargetDataLeft())
    {
        // Long prefixes are dropped in passes no larger than scratch. The extra unit is not meant
        // for converted text: the check below expects at most toSkip bytes, or the pass would run
        // over the offset.
        const tolva_signed_native passLength =
            std::min<tolva_signed_native>(static_cast<tolva_signed_native>(scratch.size()), toSkip + unit);
        converter->SetTarget(scratch.data(), passLength);
        const tolva_signed_native skipped = std::max<tolva_int32>(converter->Convert(true), 0);
        TOLVA_ASSERT(skipped <= toSkip);
        // No progress means that the next character is longer than what is left to skip, so the
        // offset lies inside it.
        if (0 != skipped)
        {
            toSkip -= skipped;
            continue;
        }
        // The offset ends inside one character: its bytes after the offset start the piece.
        TOLVA_ASSERT(toSkip < ENCODINGINFO_MAX_BYTES_IN_CODEPOINT);
        tolva_byte oneChar[2 * ENCODINGINFO_MAX_BYTES_IN_CODEPOINT] = {0};
        const tolva_signed_native charLen = ConvertNextCharacter(*converter, unit, oneChar);
        TOLVA_ASSERT((charLen >= toSkip) && (charLen <= ENCODINGINFO_MAX_BYTES_IN_CODEPOINT));
        // For a three-byte UTF-8 character E2 82 AC with offset 1 and room 1, charLen - toSkip is
        // 2 but only 82 is kept. cutInsideCharacter becomes true, and the next call at offset 2
        // delivers AC.
        const tolva_signed_native kept = std::min(charLen - toSkip, room);
        piece.insert(piece.end(), oneChar + toSkip, oneChar + toSkip + kept);
        cutInsideCharacter = (kept < charLen - toSkip);
        room -= kept;
        toSkip = 0;
    }

    // Fills the remaining room with whole characters; again one unit more than the room is
    // offered.
    if ((0 < room) && converter->HasTargetDataLeft())
    {
        std::vector<tolva_byte> target(static_cast<tolva_size_t>(room + unit));
        converter->SetTarget(target.data(), static_cast<tolva_signed_native>(target.size()));
        const tolva_signed_native written = std::max<tolva_int32>(converter->Convert(true), 0);
        piece.insert(piece.end(), target.begin(), target.begin() + written);
    }
    // Only an empty piece is given part of a character. One that already holds bytes ends before
    // the character that does not fit and leaves it to the next call.
    if (piece.empty() && (0 < room) && converter->HasTargetDataLeft())
    {
        // Less room than the next character needs: its first bytes, so that
        // every call delivers something and the next one goes on inside it.
        tolva_byte oneChar[2 * ENCODINGINFO_MAX_BYTES_IN_CODEPOINT] = {0};
        const tolva_signed_native charLen = ConvertNextCharacter(*converter, unit, oneChar);
        piece.insert(piece.end(), oneChar, oneChar + std::min(charLen, room));
        // Also true when small characters converted along with the first one did not fit.
        cutInsideCharacter = (room < charLen);
    }
    StoreConvertedBytes(*io_data, piece.data(), piece.size());
    // A cut character has already been taken from the converter, so if it was the last one
    // HasTargetDataLeft() alone would hide its missing bytes.
    return cutInsideCharacter || converter->HasTargetDataLeft();
}

} // namespace DSI
} // namespace Tolva
