// The process's one ODBC string converter. The output direction uses its own
// ICU converter under a lock; the input directions go through the wide
// string's converter, which is safe from any thread.
#pragma once

#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"

#include <mutex>
#include <unicode/ucnv.h>

namespace Tolva {
namespace Support {

class ODBCStringConverter : public IODBCStringConverter
{
public:
    // SQLWCHAR in the driver-manager encoding, which must be final by now.
    ODBCStringConverter();
    explicit ODBCStringConverter(EncodingType in_sqlwcharEncoding);
    ~ODBCStringConverter() override;

    tolva_int32 ConvertWStringToSQLWCHARString(const tolva_wstring& in_source, tolva_byte* out_dest,
                                               tolva_int32 in_length, bool in_isLengthInBytes,
                                               bool& out_isTruncated) override;
    tolva_int32 GetLengthAsSQLWCHARString(const tolva_wstring& in_source, bool in_isLengthInBytes) override;
    void ConvertSQLWCHARCharsToWString(const tolva_byte* in_source, tolva_int32 in_length, bool in_isLengthInBytes,
                                       tolva_wstring& io_dest, bool in_keepNullTerminator) override;
    using IODBCStringConverter::ConvertSQLCHARCharsToWString;
    void ConvertSQLCHARCharsToWString(const tolva_byte* in_source, EncodingType in_appCharEncoding,
                                      tolva_int32 in_length, bool in_isLengthInBytes,
                                      tolva_wstring& io_dest) override;
    tolva_uint64 GetSQLCHARToSQLWCHARMaxBufferLength(const tolva_byte* in_string, tolva_int32 in_length,
                                                     bool in_isLengthInBytes, bool in_isInput) override;

    EncodingType GetEncoding() const { return m_encoding; }

private:
    ODBCStringConverter(const ODBCStringConverter&) = delete;
    ODBCStringConverter& operator=(const ODBCStringConverter&) = delete;

    // Bytes of terminated text in m_encoding, terminator not counted.
    tolva_int32 GetSQLWCHARStringLength(const tolva_byte* in_source) const;
    // Resets the converter when its last use may have left state in it.
    void FlushConverter();
    // Converts [io_source, in_sourceLimit) into [io_target, in_targetLimit).
    UErrorCode FromUnicode(char*& io_target, const char* in_targetLimit, const UChar*& io_source,
                           const UChar* in_sourceLimit, bool in_flush);

    EncodingType m_encoding;
    tolva_uint8 m_bytesInCodeUnit;
    tolva_uint8 m_maxCodeUnitsInCodePoint;
    tolva_uint8 m_maxBytesInCodePoint;
    UConverter* m_converter;
    std::recursive_mutex m_criticalSection;
    bool m_converterNeedsFlush;
};

} // namespace Support
} // namespace Tolva
