// BSON values into the SqlData of a table's columns: the one matrix of target
// SQL type and BSON type that every result set of the data store reads
// through, kept apart from the cursor so that it can be exercised alone.
#pragma once

#include "DSI/DirectCellReader.h"
#include "DataStore/DataEngine/MDColumnOrigins.h"
#include "Support/IWarningListener.h"
#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <bson/bson.h>
#include <cstddef>
#include <string>
#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace DocODBC {

class MDValueConverter
{
public:
    // Per column, the warnings already given (bits of WarnedKind).
    typedef std::vector<tolva_uint8> WarnedColumns;
    enum WarnedKind : tolva_uint8
    {
        WARNED_READ_AS_NULL = 1,
        WARNED_TRUNCATED = 2
    };

    // The origins name a column in a warning; the sizes cap text and binary
    // data (0: no cap); warnings go to the listener, which may be null. A
    // value the column's type cannot read is NULL, with a warning that names
    // the column, the value's BSON type and the _id of in_document (the
    // value's document, may be null); text or binary data longer than the
    // column is cut to it, with a warning (01004) that names the column and
    // the document. io_warned (may be null: a warning each time) keeps the
    // columns warned of, one warning of each kind each. All must outlive
    // the converter.
    MDValueConverter(const MDColumnOrigins& in_origins, const std::vector<tolva_uint32>& in_columnSizes,
                     Support::IWarningListener* in_listener, WarnedColumns* io_warned = nullptr,
                     const bson_t* in_document = nullptr);

    // Writes in_value (none: NULL) into io_data as its SQL type; true when
    // more of a text or binary value remains beyond the delivered piece.
    // Every failure (a number beyond the type, a date-time beyond a
    // timestamp, a type the data store cannot read) is an ErrorException.
    bool Convert(tolva_uint16 in_column, const bson_value_t* in_value, Support::SqlData* io_data,
                 tolva_signed_native in_offset, tolva_signed_native in_maxSize);

    // The whole value as a holder of in_target would take it, into a direct
    // cell (a text made for it is kept in io_scratch); false for NULL.
    // in_document is the value's document, for a warning. The same
    // conversion as Convert, with the same failures and warnings.
    bool ConvertDirect(tolva_uint16 in_column, const bson_value_t* in_value, const Support::SqlTypeMetadata& in_target,
                       const bson_t* in_document, DSI::DirectCell& out_cell, std::string& io_scratch);
    // Whether ConvertDirect takes the SQL type.
    static bool TakesDirect(Support::TDWType in_type);

    // Whether an application reads the SQL type's values in pieces (text,
    // binary data, exact numbers as text), so that a warning of a cell must
    // come with the row's fetch: SQLGetData answering SQL_SUCCESS_WITH_INFO
    // would tell it that more of the value remains.
    static bool IsReadInPieces(const Support::SqlTypeMetadata& in_type);
    // False when converting in_value (none: NULL) into in_target gives
    // certainly no warning of those given once per column (read as NULL,
    // cut) that the column was not warned of yet; true when it may.
    bool MayWarnOnce(tolva_uint16 in_column, const bson_value_t* in_value,
                     const Support::SqlTypeMetadata& in_target) const;

private:
    // The one conversion, into the sink of Convert or of ConvertDirect.
    template <typename Sink>
    bool ConvertInto(tolva_uint16 in_column, const bson_value_t* in_value, const Support::SqlTypeMetadata& in_target,
                     Sink& io_sink);
    // The cell is NULL: in_value cannot be read as in_target. Every such
    // cell of both ways comes here; answers as the sink's NULL.
    template <typename Sink>
    bool Unreadable(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_target, const bson_value_t& in_value,
                    Sink& io_sink);
    // A value of the column was cut to its size of in_size characters (or
    // bytes, for binary data).
    void Truncated(tolva_uint16 in_column, std::size_t in_size, bool in_binary);
    // False when the column was warned of in_kind already; marks it.
    bool FirstWarning(tolva_uint16 in_column, WarnedKind in_kind);
    bool WarnedOf(tolva_uint16 in_column, WarnedKind in_kind) const;
    // A fixed-size cell from in_convert(T&), which answers false for a value
    // the target cannot read (the cell is then NULL).
    template <typename T, typename Sink, typename Converter>
    bool ConvertFixedCell(tolva_uint16 in_column, const bson_value_t& in_value,
                          const Support::SqlTypeMetadata& in_target, Sink& io_sink, Converter in_convert);
    // A BIT, INTEGER, BIGINT, unsigned BIGINT or DOUBLE cell.
    template <typename T, typename Sink>
    bool ConvertNumericCell(tolva_uint16 in_column, const bson_value_t& in_value,
                            const Support::SqlTypeMetadata& in_target, Sink& io_sink);

    const MDColumnOrigins& m_origins;
    const std::vector<tolva_uint32>& m_columnSizes;
    Support::IWarningListener* m_listener;
    WarnedColumns* m_warned;
    const bson_t* m_document;
};

} // namespace DocODBC
} // namespace Tolva
