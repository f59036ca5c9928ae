// How the engine's catalog sources answer a value: text through the DSI
// wide-text writer, numbers into the holder's buffer, NULL as the holder's
// flag; the shared refusals of a move other than next and of an unknown column.
#pragma once

#include "DSI/Client/DSIMetadataRestrictions.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <sqlext.h>
#include <string>

namespace Tolva {
namespace VAZAziruz {

class DSIExtMetadataHelper;
class DSIExtSqlDataEngine;
struct _Identifier;

class DSIExtMetadataOutput
{
public:
    // True while more of the text remains; a null string writes NULL.
    static bool Text(const Support::tolva_wstring& in_value, Support::SqlData* io_data, tolva_signed_native in_offset,
                     tolva_signed_native in_maxSize);

    template <typename T>
    static bool Number(T in_value, Support::SqlData* io_data)
    {
        io_data->SetNull(false);
        std::memcpy(io_data->GetBuffer(), &in_value, sizeof(in_value));
        return false;
    }

    // A whole number written as wide as the cell's column is: one output
    // column can be SMALLINT in one catalog result and INTEGER in another.
    static bool Whole(tolva_int64 in_value, Support::SqlData* io_data)
    {
        switch (io_data->GetMetadata()->GetSqlType())
        {
            case SQL_TINYINT: return Number(static_cast<tolva_int8>(in_value), io_data);
            case SQL_SMALLINT: return Number(static_cast<tolva_int16>(in_value), io_data);
            case SQL_BIGINT: return Number(in_value, io_data);
            default: return Number(static_cast<tolva_int32>(in_value), io_data);
        }
    }

    static bool Int16(tolva_int16 in_value, Support::SqlData* io_data) { return Whole(in_value, io_data); }
    static bool Int32(tolva_int32 in_value, Support::SqlData* io_data) { return Whole(in_value, io_data); }

    static bool Null(Support::SqlData* io_data)
    {
        io_data->SetNull(true);
        return false;
    }

    // DSI_DIR_NEXT only; others throw "ResultSetTraverseDirNotSupported".
    static void CheckForwardMove(DSI::DSIDirection in_direction);
    // BadColumnException "InvalidColumnNum" with the tag.
    [[noreturn]] static void ThrowUnknownTag(DSI::DSIOutputMetadataColumnTag in_tag);

    // The restriction of a column, a null string when there is none.
    static Support::tolva_wstring RestrictionOf(const DSI::DSIMetadataRestrictions& in_restrictions,
                                                DSI::DSIOutputMetadataColumnTag in_tag);

    // A null helper throws SEInvalidArgumentException.
    static Support::AutoPtr<DSIExtMetadataHelper> CheckHelper(Support::AutoPtr<DSIExtMetadataHelper> in_helper);

    // A table or procedure the helper listed that the engine cannot open:
    // logged, and a warning naming it posted to the statement, so that no
    // row goes missing unnoticed.
    static void ReportUnopenedListedObject(DSIExtSqlDataEngine& in_engine, const char* in_className,
                                           bool in_isProcedure, const _Identifier& in_identifier);
    // Inside a catch handler: logs the exception the open raised, before it
    // fails the catalog function.
    static void LogFailedListedObject(DSIExtSqlDataEngine& in_engine, const char* in_className, bool in_isProcedure,
                                      const _Identifier& in_identifier);

    // A name for a log line: between double quotes with backslashes and
    // double quotes escaped, or NULL without quotes.
    static std::string LogName(const Support::tolva_wstring& in_name);
};

} // namespace VAZAziruz
} // namespace Tolva
