// Writes a driver-side string into an application's SQLWCHAR output buffer:
// converted to the driver manager's encoding, terminated, cut to the buffer,
// the whole length reported, truncation flagged and posted as 01004.
#pragma once

#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <sqltypes.h>

namespace Tolva {
namespace Support {
class IODBCStringConverter;
} // namespace Support

namespace ODBC {

using namespace Tolva::Support;

class TolvaWStringHelper
{
public:
    // in_lengthInChars: the buffer and reported lengths count characters,
    // else bytes. out_length, in_listener and out_truncated may be null.
    static void ExtractWStringForODBCReturnValue(const tolva_wstring& in_text, bool in_lengthInChars,
                                                 void* out_buffer, SQLSMALLINT in_bufferLength,
                                                 SQLSMALLINT* out_length, IWarningListener* in_listener,
                                                 bool* out_truncated);
    static void ExtractWStringForODBCReturnValue(const tolva_wstring& in_text, bool in_lengthInChars,
                                                 void* out_buffer, SQLINTEGER in_bufferLength,
                                                 SQLINTEGER* out_length, IWarningListener* in_listener,
                                                 bool* out_truncated);

    static void DoExtract(IODBCStringConverter* in_converter, const tolva_wstring& in_text, bool in_lengthInChars,
                          void* out_buffer, tolva_int32 in_bufferLength, IWarningListener* in_listener,
                          bool* out_truncated);
};

} // namespace ODBC
} // namespace Tolva
