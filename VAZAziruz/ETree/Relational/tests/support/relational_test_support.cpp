/*
 * Lets tests state rows as text and compare them as text, while the operators between see typed
 * buffers. WriteText turns a scripted cell into the holder's type when an operator asks for it,
 * and ReadText and TextOf turn the delivered value back, with NUL standing for NULL both ways. The
 * relations at the bottom keep a position that starts before the first row, so a move must come
 * before a read; the scripted one must also be open. Their counters and recorded contexts let a
 * test check how often, and how, an operator used its input.
 */
#include "relational_test_support.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"

#include <cstring>
#include <sqlext.h>
#include <sstream>

namespace RelTest {

// Compared by value wherever a cell is written or read, so a character cell with exactly this text
// cannot be told from a NULL.
const std::string NUL = "<NULL>";

MemoryLimit::MemoryLimit(tolva_uint64 in_bytes)
{
    MemoryManager::SetInstance(new MemoryManager(static_cast<tolva_unsigned_native>(in_bytes), 100));
}

MemoryLimit::~MemoryLimit()
{
    MemoryManager::SetInstance(nullptr);
}

AutoPtr<DSIResultSetColumns> MakeColumns(const std::vector<ColumnDef>& in_columns)
{
    // true makes the list the owner of its columns; BorrowColumns passes false for the opposite.
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    for (const ColumnDef& definition : in_columns)
    {
        SqlTypeMetadata* type = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
            definition.m_sqlType, definition.m_isUnsigned);
        if (0 != definition.m_length)
        {
            type->SetLengthOrIntervalPrecision(definition.m_length);
        }
        DSIColumnMetadata* columnMetadata = new DSIColumnMetadata();
        columnMetadata->m_name = tolva_wstring::CreateFromUTF8(definition.m_name);
        columnMetadata->m_label = columnMetadata->m_name;
        columnMetadata->m_nullable = DSI_NULLABLE;
        // The length goes into the type and into the metadata, so that code reading either sees
        // the same one: VARCHAR of 10 has 10 in both. A length of 0 leaves both at their defaults.
        if (0 != definition.m_length)
        {
            columnMetadata->m_charOrBinarySize = static_cast<tolva_uint32>(definition.m_length);
        }
        columns->AddColumn(new DSIResultSetColumn(type, columnMetadata));
    }
    return columns;
}

SharedPtr<DSIExtResultSet> MemoryTableOf(const std::vector<ColumnDef>& in_columns, std::vector<TestRow> in_rows)
{
    AutoPtr<DSIResultSetColumns> owned = MakeColumns(in_columns);
    std::vector<DSIResultSetColumn*> columns;
    // The table takes the columns over.
    while (0 != owned->GetColumnCount())
    {
        // Removing a column takes it out of the list's ownership, so nothing is deleted when the
        // list goes. Taking from the back and inserting at the front keeps the order: for (n, t),
        // t is taken first and n is then put before it.
        columns.insert(columns.begin(), static_cast<DSIResultSetColumn*>(owned->RemoveColumn(owned->GetColumnCount() - 1)));
    }
    return SharedPtr<DSIExtResultSet>(new MemoryTable(columns, std::move(in_rows)));
}

std::unique_ptr<JoinKeys> MakeJoinKeys(const std::vector<ColumnDef>& in_types, SharedPtr<ICollation> in_collation)
{
    AutoPtr<DSIResultSetColumns> columns = MakeColumns(in_types);
    AutoVector<SqlTypeMetadata> types;
    AutoVector<DSIColumnMetadata> columnMetadata;
    for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
    {
        IColumn* column = columns->GetColumn(i);
        // Clones, because the originals belong to the local list and die with it on return.
        types.push_back(column->GetMetadata()->Clone());
        columnMetadata.push_back(column->GetColumnMetadata().Clone());
        if (!in_collation.IsNull())
        {
            columnMetadata.back()->m_collation = in_collation;
        }
    }
    return std::unique_ptr<JoinKeys>(new JoinKeys(types, columnMetadata, nullptr));
}

AutoPtr<IColumns> BorrowColumns(ETRelationalExpr& in_relation)
{
    // The columns stay the relation's own, so the returned list must not be used after the
    // relation is gone.
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(false));
    for (tolva_uint16 i = 0; i < in_relation.GetColumnCount(); ++i)
    {
        columns->AddColumn(in_relation.GetColumn(i));
    }
    return AutoPtr<IColumns>(columns.Detach());
}

namespace {

// Writes a fixed-size value as its raw bytes. T must have the size the holder's SQL type calls
// for, as nothing here checks it. The NULL flag is cleared because a holder reused from an earlier
// row may still carry it.
template <typename T>
void PutFixed(SqlData* io_data, T in_value)
{
    io_data->SetNull(false);
    std::memcpy(io_data->GetBuffer(), &in_value, sizeof(T));
}

// The counterpart of PutFixed, under the same rule for T. The caller tests for NULL first; TextOf
// does so at its start.
template <typename T>
T GetFixed(SqlData& in_data)
{
    T value;
    std::memcpy(&value, in_data.GetBuffer(), sizeof(T));
    return value;
}

} // namespace

// The result says whether more of the value remains after this piece, which is what RetrieveData
// returns in turn. Only character and binary values come in pieces; a fixed-size value is written
// whole, whatever the offset and size, and gives false.
bool WriteText(const std::string& in_text, SqlData* io_data, tolva_signed_native in_offset,
               tolva_signed_native in_maxSize)
{
    if (NUL == in_text)
    {
        io_data->SetNull(true);
        return false;
    }
    const SqlTypeMetadata* type = io_data->GetMetadata();
    if (type->IsAnyCharacterType())
    {
        return DSITypeUtilities::OutputWVarCharStringData(tolva_wstring::CreateFromUTF8(in_text), io_data, in_offset,
                                                         in_maxSize);
    }
    if (type->IsBinaryType())
    {
        return DSITypeUtilities::OutputVarBinaryData(in_text.data(), in_text.size(), io_data, in_offset, in_maxSize);
    }
    switch (type->GetSqlType())
    {
    // The casts narrow without a check, so text outside the type's range wraps: "300" becomes 44
    // in a TINYINT. Text that is no number makes std::stoll throw.
    case SQL_BIT:
    case SQL_TINYINT: PutFixed<tolva_int8>(io_data, static_cast<tolva_int8>(std::stoll(in_text))); break;
    case SQL_SMALLINT: PutFixed<tolva_int16>(io_data, static_cast<tolva_int16>(std::stoll(in_text))); break;
    case SQL_INTEGER: PutFixed<tolva_int32>(io_data, static_cast<tolva_int32>(std::stoll(in_text))); break;
    case SQL_BIGINT:
        // Values above 9223372036854775807 fit only the unsigned form; std::stoll would throw
        // out_of_range for them.
        if (type->IsUnsigned())
        {
            PutFixed<tolva_uint64>(io_data, std::stoull(in_text));
        }
        else
        {
            PutFixed<tolva_int64>(io_data, std::stoll(in_text));
        }
        break;
    case SQL_REAL: PutFixed<float>(io_data, std::stof(in_text)); break;
    case SQL_FLOAT:
    case SQL_DOUBLE: PutFixed<double>(io_data, std::stod(in_text)); break;
    // Marks the test as failed but does not stop it; the holder is left as it was.
    default: ADD_FAILURE() << "no text form for SQL type " << type->GetSqlType();
    }
    return false;
}

std::string TextOf(SqlData& in_data)
{
    if (in_data.IsNull())
    {
        return NUL;
    }
    const SqlTypeMetadata* type = in_data.GetMetadata();
    if (type->IsAnyCharacterType())
    {
        return tolva_wstring(static_cast<const void*>(in_data.GetBuffer()), static_cast<tolva_int32>(in_data.GetLength()),
                             type->GetEncoding())
            .GetAsUTF8();
    }
    if (type->IsBinaryType())
    {
        return std::string(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
    }
    std::ostringstream text;
    switch (type->GetSqlType())
    {
    case SQL_BIT:
    // Without the cast to int the stream would print the byte as a character: 65 would come out as
    // "A".
    case SQL_TINYINT: text << static_cast<int>(GetFixed<tolva_int8>(in_data)); break;
    case SQL_SMALLINT: text << GetFixed<tolva_int16>(in_data); break;
    case SQL_INTEGER: text << GetFixed<tolva_int32>(in_data); break;
    case SQL_BIGINT:
        if (type->IsUnsigned())
        {
            text << GetFixed<tolva_uint64>(in_data);
        }
        else
        {
            text << GetFixed<tolva_int64>(in_data);
        }
        break;
    // The stream's default of six significant digits applies to REAL and DOUBLE, so expected texts
    // must be written that way: 12.0 reads "12", 1.5 reads "1.5" and 1234567.0 reads
    // "1.23457e+06".
    case SQL_REAL: text << GetFixed<float>(in_data); break;
    case SQL_FLOAT:
    case SQL_DOUBLE: text << GetFixed<double>(in_data); break;
    // No failure is recorded here; the odd text shows up when the test compares it.
    default: text << "?type" << type->GetSqlType();
    }
    return text.str();
}

TestRelation::TestRelation(const std::vector<ColumnDef>& in_columns, TextRows in_rows)
    : m_columns(MakeColumns(in_columns)), m_rows(std::move(in_rows))
{
}

void TestRelation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->DefaultVisit(this);
}

// A second open without a close is accepted and counted, and it rewinds. The contexts are kept in
// call order, so a test can look at the row limit each open was given.
void TestRelation::Open(const Context& in_context)
{
    ++m_opens;
    m_contexts.push_back(in_context);
    m_isOpen = true;
    m_position = -1;
}

// Also counted when the relation is not open, which is how a close before the first open becomes
// visible to a test.
void TestRelation::Close()
{
    ++m_closes;
    m_isOpen = false;
    m_position = -1;
}

// Only the position goes back; the relation stays open or closed as it was.
void TestRelation::Reset()
{
    ++m_resets;
    m_position = -1;
}

bool TestRelation::GetRowCount(tolva_uint64& out_rowCount)
{
    if (!m_knowsRowCount)
    {
        return false;
    }
    out_rowCount = m_rows.size();
    return true;
}

bool TestRelation::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    // Counted before the checks, so a read at a wrong moment counts too.
    ++m_reads;
    EXPECT_TRUE(m_isOpen);
    EXPECT_GE(m_position, 0);
    EXPECT_LT(static_cast<size_t>(m_position), m_rows.size());
    // The expectations above record a failure but let the code run on. This test keeps the index
    // inside the rows and answers NULL instead.
    if ((m_position < 0) || (static_cast<size_t>(m_position) >= m_rows.size()))
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    // at() throws std::out_of_range for a column the row does not have.
    return WriteText(m_rows[static_cast<size_t>(m_position)].at(in_column), io_request.GetSqlData(),
                     io_request.GetOffset(), io_request.GetMaxSize());
}

// The position runs from -1 (before the first row) to the row count (past the last), and a move
// succeeds only when it lands on a row. With two rows, moves to the next go from -1 to 0, 1 and 2;
// the last returns false, and further ones stay at 2, from where a move to the prior row finds row
// 1 again.
bool TestRelation::DoMove(const ETMoveRequest& in_request)
{
    ++m_moves;
    m_directions.push_back(in_request.GetDirection());
    EXPECT_TRUE(m_isOpen);
    const tolva_int64 size = static_cast<tolva_int64>(m_rows.size());
    switch (in_request.GetDirection())
    {
    case DSI_DIR_NEXT: m_position = std::min(m_position + 1, size); break;
    case DSI_DIR_PRIOR: m_position = std::max<tolva_int64>(m_position - 1, -1); break;
    // Also set to 0 when there are no rows; the final test then gives false, as 0 is not below a
    // size of 0.
    case DSI_DIR_FIRST: m_position = 0; break;
    // Clamped at both ends: from position 2 of two rows, an offset of -5 gives -3, which becomes
    // -1.
    case DSI_DIR_RELATIVE: m_position = std::max<tolva_int64>(std::min(m_position + in_request.GetOffset(), size), -1); break;
    default: ADD_FAILURE() << "TestRelation moved in direction " << in_request.GetDirection(); return false;
    }
    return (m_position >= 0) && (m_position < size);
}

void TestRelation::GetBookmark(tolva_byte* out_bookmark)
{
    const tolva_int64 position = m_position;
    // Copied as bytes because the caller's buffer need not be aligned. The eight bytes match
    // GetBookmarkSize.
    std::memcpy(out_bookmark, &position, sizeof(position));
}

bool TestRelation::GotoBookmark(const tolva_byte* in_bookmark)
{
    tolva_int64 position = 0;
    std::memcpy(&position, in_bookmark, sizeof(position));
    // A bookmark taken before the first row or past the last one is refused, and the position
    // stays where it was. A successful jump does not count as a move.
    if ((position < 0) || (static_cast<size_t>(position) >= m_rows.size()))
    {
        return false;
    }
    m_position = position;
    return true;
}

GeneratedRelation::GeneratedRelation(const std::vector<ColumnDef>& in_columns, tolva_uint64 in_rowCount,
                                     Generator in_generator)
    : m_columns(MakeColumns(in_columns)), m_rowCount(in_rowCount), m_generator(std::move(in_generator))
{
}

void GeneratedRelation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->DefaultVisit(this);
}

bool GeneratedRelation::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    // The caller must have moved onto a row: before the first one m_row is -1, which the cast
    // turns into a huge row number. The false returned below means that the generator has to write
    // the whole cell in one call.
    m_generator(static_cast<tolva_uint64>(m_row), in_column, *io_request.GetSqlData());
    return false;
}

// The direction is ignored, so every move is a move to the next row.
bool GeneratedRelation::DoMove(const ETMoveRequest&)
{
    ++m_moves;
    // One is added before the cast, so the start at -1 compares as 0 and not as a huge number.
    // With three rows the moves reach 0, 1 and 2; the next sees 3 >= 3, parks at 3 and fails, as
    // do all later ones. With no rows the first move fails.
    if (static_cast<tolva_uint64>(m_row + 1) >= m_rowCount)
    {
        m_row = static_cast<tolva_int64>(m_rowCount);
        return false;
    }
    ++m_row;
    return true;
}

void ColumnValue::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->DefaultVisit(this);
}

TextValue::TextValue(tolva_int16 in_sqlType, std::string in_text)
    : m_type(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, false)),
      m_text(std::move(in_text))
{
}

TextValue::~TextValue()
{
}

void TextValue::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->DefaultVisit(this);
}

// Builds the value in a holder of its own type first, then hands it to the caller's holder:
// directly if the SQL types agree, else by way of a double. The read is counted even if it throws.
bool TextValue::RetrieveData(ETDataRequest& io_request)
{
    ++m_reads;
    if (m_throws)
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, 0, tolva_wstring("ScriptedFailure")));
    }
    AutoPtr<SqlData> own = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*m_type);
    WriteText(m_text, own.Get(), 0, RETRIEVE_ALL_DATA);
    SqlData* target = io_request.GetSqlData();
    // Has to come before the conversion below, since std::stod would throw on the NULL marker.
    if (own->IsNull())
    {
        target->SetNull(true);
        return false;
    }
    if (target->GetMetadata()->GetSqlType() == m_type->GetSqlType())
    {
        return io_request.SatisfyWith(*own);
    }
    // The tests ask for the value in another numeric type only as a double
    // or a BIGINT.
    const double value = std::stod(m_text);
    if ((SQL_DOUBLE == target->GetMetadata()->GetSqlType()) || (SQL_FLOAT == target->GetMetadata()->GetSqlType()))
    {
        PutFixed<double>(target, value);
    }
    else
    {
        // The cast drops the fraction, 2.9 giving 2, and integers beyond 2 to the power of 53 may
        // lose digits on the way through the double.
        PutFixed<tolva_int64>(target, static_cast<tolva_int64>(value));
    }
    return false;
}

void EqualColumns::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->DefaultVisit(this);
}

// True means that the cell was handled here, not that more data follows as with RetrieveData. A
// generator can thus call this first and write its further columns when it gets false.
bool WriteIdOrKey(tolva_uint64 in_row, tolva_uint16 in_column, const RowKeyOf& in_key, SqlData& io_data)
{
    if (0 == in_column)
    {
        const tolva_int64 id = static_cast<tolva_int64>(in_row);
        io_data.SetNull(false);
        std::memcpy(io_data.GetBuffer(), &id, sizeof(id));
        return true;
    }
    if (1 == in_column)
    {
        // Starts at 0 so that defined bytes are copied even when in_key gives no key and the cell
        // is NULL.
        double key = 0;
        io_data.SetNull(!in_key(in_row, key));
        std::memcpy(io_data.GetBuffer(), &key, sizeof(key));
        return true;
    }
    return false;
}

EqualDoubleColumns::EqualDoubleColumns(IJoinAlgorithm& in_join, tolva_uint16 in_column)
    : m_join(in_join), m_column(in_column), m_left(SQL_DOUBLE, false), m_right(SQL_DOUBLE, false)
{
}

bool EqualDoubleColumns::Accept()
{
    m_join.RetrieveLeft(m_column, m_left);
    m_join.RetrieveRight(m_column, m_right);
    // A filter can only accept or refuse, so a NULL refuses the pair; EqualColumns can answer
    // unknown instead. The check also keeps the buffer of a NULL value from being compared.
    if (m_left.GetSqlData()->IsNull() || m_right.GetSqlData()->IsNull())
    {
        return false;
    }
    double left = 0;
    double right = 0;
    std::memcpy(&left, m_left.GetSqlData()->GetBuffer(), sizeof(left));
    std::memcpy(&right, m_right.GetSqlData()->GetBuffer(), sizeof(right));
    return left == right;
}

// Compares the texts of the two cells, each read in its own column's type. INTEGER 5 and BIGINT 5
// are thus equal, while VARCHAR "05" and INTEGER 5 are not.
ETBoolean EqualColumns::Evaluate()
{
    ++m_evaluations;
    const std::string left = ReadText(m_left, m_leftColumn);
    const std::string right = ReadText(m_right, m_rightColumn);
    if ((NUL == left) || (NUL == right))
    {
        return ET_UNKNOWN;
    }
    return (left == right) ? ET_TRUE : ET_FALSE;
}

std::string ReadText(ETRelationalExpr& in_relation, tolva_uint16 in_column, SqlTypeMetadata* in_type,
                     tolva_signed_native in_piece)
{
    SqlTypeMetadata* type = (nullptr != in_type) ? in_type : in_relation.GetColumn(in_column)->GetMetadata();
    AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*type);
    // Fixed-size values come whole in a single call, so in_piece has no effect on them.
    if (!type->IsCharacterOrBinaryType())
    {
        ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
        in_relation.RetrieveData(in_column, request);
        return TextOf(*data);
    }
    std::string bytes;
    tolva_signed_native offset = 0;
    // Asks for piece after piece, moving the offset on by the bytes received. A binary value of 6
    // bytes read in pieces of 4 gives 4 bytes at offset 0 with more to come, then 2 at offset 4
    // and the end.
    for (;;)
    {
        // The one holder serves all pieces, so its flag is cleared before each request.
        data->SetNull(false);
        ETDataRequest request(data.Get(), offset, in_piece);
        const bool more = in_relation.RetrieveData(in_column, request);
        if (data->IsNull())
        {
            return NUL;
        }
        bytes.append(static_cast<const char*>(data->GetBuffer()), data->GetLength());
        offset += data->GetLength();
        if (!more)
        {
            break;
        }
        EXPECT_NE(0u, data->GetLength()) << "a piece of no bytes with more to come";
        // An empty piece would leave the offset unchanged, and the same request would repeat
        // forever.
        if (0 == data->GetLength())
        {
            break;
        }
    }
    if (type->IsAnyCharacterType())
    {
        // Decoded only once all bytes are together, so a character split between two pieces still
        // comes out right.
        return tolva_wstring(static_cast<const void*>(bytes.data()), static_cast<tolva_int32>(bytes.size()),
                             type->GetEncoding())
            .GetAsUTF8();
    }
    return bytes;
}

// The number of types decides how many columns are read, counted from the first.
TextRows ReadRows(ETRelationalExpr& in_relation, const std::vector<SqlTypeMetadata*>& in_types)
{
    TextRows rows;
    while (in_relation.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
    {
        TextRow row;
        for (tolva_uint16 i = 0; i < in_types.size(); ++i)
        {
            row.push_back(ReadText(in_relation, i, in_types[i]));
        }
        rows.push_back(row);
        // Keeps a relation that never reports its end from hanging the test. The check follows the
        // push, so the read stops with 100001 rows, and these are returned.
        if (rows.size() > 100000)
        {
            ADD_FAILURE() << "more than 100000 rows";
            break;
        }
    }
    return rows;
}

TextRows ReadRows(ETRelationalExpr& in_relation)
{
    std::vector<SqlTypeMetadata*> types;
    for (tolva_uint16 i = 0; i < in_relation.GetColumnCount(); ++i)
    {
        types.push_back(in_relation.GetColumn(i)->GetMetadata());
    }
    return ReadRows(in_relation, types);
}

// Leaves the relation open, so a test can go on to reset it or open it again; closing is up to the
// caller.
TextRows OpenAndRead(ETRelationalExpr& in_relation)
{
    in_relation.Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY));
    return ReadRows(in_relation);
}

TextRows Column(const std::vector<std::string>& in_values)
{
    TextRows rows;
    for (const std::string& value : in_values)
    {
        rows.push_back(TextRow{value});
    }
    return rows;
}

// The count comes first and the sum second, the order in which the results have to be read. The
// sum takes its operand from the current row of in_input, which is only borrowed and must outlive
// the returned expressions.
std::vector<SharedPtr<ETValueExpr>> CountStarAndDoubleSum(ETRelationalExpr& in_input, tolva_uint16 in_column)
{
    AutoPtr<DSIResultSetColumns> types = MakeColumns({{"v", SQL_DOUBLE}});
    SqlTypeMetadata* doubleType = types->GetColumn(0)->GetMetadata();
    DSIColumnMetadata columnMetadata;
    return std::vector<SharedPtr<ETValueExpr>>{
        SharedPtr<ETValueExpr>(ETHashAggrFnFactory::MakeNewCountStarWrapper()),
        SharedPtr<ETValueExpr>(new ETHashAggrFnWrapper(
            AutoPtr<ETHashAggregateFn>(ETHashAggrFnFactory::MakeNewHashAggrFn(SE_FUNCT_SUM, SE_SQ_ALL, *doubleType,
                                                                              *doubleType, columnMetadata)),
            SharedPtr<ETValueExpr>(new ColumnValue(in_input, in_column))))};
}

} // namespace RelTest
