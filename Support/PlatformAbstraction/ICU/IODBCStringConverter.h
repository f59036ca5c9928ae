// The bridge between the text buffers of the ODBC C interface (SQLCHAR in
// the application encoding, SQLWCHAR in the driver manager's encoding) and
// tolva_wstring, with ODBC's length rules. Lengths are bytes when
// in_isLengthInBytes, else code units; TOLVA_NTS marks terminated input.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IODBCStringConverter
{
public:
    virtual ~IODBCStringConverter() {}

    // Writes the text and one zero code unit into out_dest of capacity
    // in_length; returns the bytes or code units written (terminator not
    // counted) and sets out_isTruncated when not all of it fit. Whole code
    // points only. A negative capacity is refused (HY090).
    virtual tolva_int32 ConvertWStringToSQLWCHARString(const tolva_wstring& in_source, tolva_byte* out_dest,
                                                       tolva_int32 in_length, bool in_isLengthInBytes,
                                                       bool& out_isTruncated) = 0;

    // The full length of the text as SQLWCHAR, terminator not counted.
    virtual tolva_int32 GetLengthAsSQLWCHARString(const tolva_wstring& in_source, bool in_isLengthInBytes) = 0;

    // Null in_source gives the null string. Unless in_keepNullTerminator, the
    // text ends at its first zero code unit.
    virtual void ConvertSQLWCHARCharsToWString(const tolva_byte* in_source, tolva_int32 in_length,
                                               bool in_isLengthInBytes, tolva_wstring& io_dest,
                                               bool in_keepNullTerminator) = 0;

    // Narrow lengths are always bytes; in_isLengthInBytes is ignored.
    virtual void ConvertSQLCHARCharsToWString(const tolva_byte* in_source, EncodingType in_appCharEncoding,
                                              tolva_int32 in_length, bool in_isLengthInBytes,
                                              tolva_wstring& io_dest) = 0;

    // In the application encoding of the process.
    void ConvertSQLCHARCharsToWString(const tolva_byte* in_source, tolva_int32 in_length, bool in_isLengthInBytes,
                                      tolva_wstring& io_dest)
    {
        ConvertSQLCHARCharsToWString(in_source, tolva_wstring::GetAppCharEncoding(), in_length, in_isLengthInBytes,
                                     io_dest);
    }

    // The largest SQLWCHAR buffer the narrow text could need (one code point
    // per byte), with room for a terminator when in_isInput.
    virtual tolva_uint64 GetSQLCHARToSQLWCHARMaxBufferLength(const tolva_byte* in_string, tolva_int32 in_length,
                                                             bool in_isLengthInBytes, bool in_isInput) = 0;
};

} // namespace Support
} // namespace Tolva
