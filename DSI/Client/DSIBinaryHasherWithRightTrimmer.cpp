// The binary hash of a character value without its trailing blanks and tabs.
#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

EncodingType CheckedHasherEncoding(EncodingType in_encoding)
{
    TOLVA_ASSERT(in_encoding != ENC_INVALID);
    return in_encoding;
}

} // namespace

DSIBinaryHasherWithRightTrimmer::DSIBinaryHasherWithRightTrimmer(EncodingType in_encoding)
    : m_rightTrimmer(RightTrimmer::CreateRightTrimmer(CheckedHasherEncoding(in_encoding)))
{
}

tolva_uint64 DSIBinaryHasherWithRightTrimmer::Hash(const tolva_byte* in_value, tolva_uint32 in_length)
{
    const RightTrimmer::Result trimmed = m_rightTrimmer->RightTrim(in_value, in_length);
    return DSIBinaryHasher::Hash(trimmed.first, trimmed.second);
}

} // namespace DSI
} // namespace Tolva
