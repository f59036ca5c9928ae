// What the column and procedure-column catalog sources say alike about a
// column's type: its buffer length and octet length by type class, and its
// nullability as ODBC's IS_NULLABLE text.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtColumnDescription
{
public:
    // Wide text: the size in characters times the code unit of its encoding;
    // narrow text and binary: the size; other types: the octet length.
    static tolva_int32 BufferLength(const Support::SqlTypeMetadata& in_type, tolva_uint32 in_size);
    // Wide text takes 4 bytes a character whatever its encoding; false (NULL)
    // for types that are neither text nor binary.
    static bool CharOctetLength(const Support::SqlTypeMetadata& in_type, tolva_uint32 in_size, tolva_int32& out_length);
    // "YES", "NO", or an empty text when unknown.
    static Support::tolva_wstring IsNullableText(DSI::DSINullable in_nullable);
};

} // namespace VAZAziruz
} // namespace Tolva
