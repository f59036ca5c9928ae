// What the column and procedure-column catalog sources say alike about a column's type.
#include "VAZAziruz/DSIExt/DSIExtColumnDescription.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

tolva_int32 DescribedCodeUnitWidth(EncodingType in_encoding)
{
    switch (in_encoding)
    {
        case ENC_UTF16_LE:
        case ENC_UTF16_BE: return 2;
        case ENC_UTF32_LE:
        case ENC_UTF32_BE: return 4;
        default: return 1;
    }
}

} // namespace

tolva_int32 DSIExtColumnDescription::BufferLength(const SqlTypeMetadata& in_type, tolva_uint32 in_size)
{
    if (in_type.IsWideCharacterType())
    {
        // A store that keeps wide text in single-byte units (UTF-8) still
        // hands it to the application as SQLWCHAR, in the driver manager's
        // encoding: that is what a buffer for SQL_C_DEFAULT must hold.
        tolva_int32 width = DescribedCodeUnitWidth(in_type.GetEncoding());
        if (1 == width)
        {
            width = DescribedCodeUnitWidth(tolva_wstring::GetDriverManagerEncoding());
        }
        return static_cast<tolva_int32>(in_size * width);
    }
    if (in_type.IsCharacterType() || in_type.IsBinaryType())
    {
        return static_cast<tolva_int32>(in_size);
    }
    return static_cast<tolva_int32>(in_type.GetOctetLength());
}

bool DSIExtColumnDescription::CharOctetLength(const SqlTypeMetadata& in_type, tolva_uint32 in_size,
                                              tolva_int32& out_length)
{
    if (in_type.IsWideCharacterType())
    {
        out_length = static_cast<tolva_int32>(in_size * 4);
        return true;
    }
    if (in_type.IsCharacterType() || in_type.IsBinaryType())
    {
        out_length = static_cast<tolva_int32>(in_size);
        return true;
    }
    return false;
}

tolva_wstring DSIExtColumnDescription::IsNullableText(DSINullable in_nullable)
{
    switch (in_nullable)
    {
        case DSI_NULLABLE: return tolva_wstring(L"YES");
        case DSI_NO_NULLS: return tolva_wstring(L"NO");
        default: return tolva_wstring(L"");
    }
}
