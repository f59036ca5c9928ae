// What the execution-tree tests share.
#include "etree_test_support.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

namespace ETreeTest {

// Supplies the tables, values, predicates and select lists with fixed content that tests put under
// execution-tree nodes, and the helpers that read results back as byte strings. A cell holds raw
// bytes already in the form of its type, which the test nodes copy into the caller's holder. The
// reading helpers all end in one loop that asks for the next offset until no more data is
// reported. ETreeServices installs the encoding and the metadata factory that NewType uses, so it
// has to exist before a type is made.
ETreeServices::ETreeServices()
{
    // Both settings name UTF-16 little-endian for wide text. FromWide decodes with the same
    // encoding, so changing one alone would garble wide comparisons.
    tolva_wstring::SetDatabaseWCharEncoding(ENC_UTF16_LE);
    SingletonWrapperT<SqlTypeMetadataFactory>::SetInstance(new SqlTypeMetadataFactory(ENC_UTF8, ENC_UTF16_LE));
}

// Returns a new object that the caller must own, by an AutoPtr or by handing it to a column.
SqlTypeMetadata* NewType(tolva_int16 in_sqlType, bool in_isUnsigned)
{
    return SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType,
                                                                                             in_isUnsigned);
}

// The result is a string of UTF-16 bytes, not of characters: "AB" gives the four bytes 41 00 42
// 00.
std::string ToWide(const std::string& in_utf8)
{
    const tolva_wstring text = tolva_wstring::CreateFromUTF8(in_utf8);
    return std::string(reinterpret_cast<const char*>(text.GetConstBuffer()), text.GetLengthInBytes());
}

// Expects whole UTF-16 text and passes its size in bytes, so pieces have to be joined before they
// come here.
std::string FromWide(const std::string& in_utf16)
{
    return tolva_wstring(in_utf16.data(), static_cast<tolva_int32>(in_utf16.size()), ENC_UTF16_LE).GetAsUTF8();
}

TestCell TestCell::Wide(const std::string& in_text)
{
    return Bytes(ToWide(in_text));
}

ETTestTable::ETTestTable(const std::vector<TestColumn>& in_columns, std::vector<TestRow> in_rows,
                         const std::string& in_name)
    : m_columns(true), m_rows(std::move(in_rows)), m_name(in_name)
{
    for (const TestColumn& column : in_columns)
    {
        DSIColumnMetadata* columnMetadata = new DSIColumnMetadata();
        columnMetadata->m_name = tolva_wstring::CreateFromUTF8(column.m_name);
        columnMetadata->m_label = columnMetadata->m_name;
        columnMetadata->m_tableName = tolva_wstring::CreateFromUTF8(in_name);
        columnMetadata->m_nullable = DSI_NULLABLE;
        // An empty name is how a test asks for an unnamed column.
        columnMetadata->m_unnamed = column.m_name.empty();
        m_columns.AddColumn(new DSIResultSetColumn(NewType(column.m_sqlType, column.m_isUnsigned), columnMetadata));
    }
}

bool ETTestTable::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                               tolva_signed_native in_maxSize)
{
    // Recorded before anything can return, so reads of NULL cells count too.
    m_reads.push_back(Read{in_column, in_offset, in_maxSize});
    // Both lookups are checked. Before the first row the position -1 turns into a huge index, and
    // past the end it equals the row count, so a read without a current row throws.
    const TestCell& cell = m_rows.at(static_cast<size_t>(m_position)).at(in_column);
    if (cell.m_isNull)
    {
        io_data->SetNull(true);
        return false;
    }
    if (io_data->GetMetadata()->IsCharacterOrBinaryType())
    {
        return DSITypeUtilities::OutputVarBinaryData(cell.m_bytes.data(), cell.m_bytes.size(), io_data, in_offset,
                                                     in_maxSize);
    }
    EXPECT_EQ(cell.m_bytes.size(), io_data->GetLength()) << "a fixed-size cell of another size";
    io_data->SetNull(false);
    // The smaller size limits the copy: a 4-byte cell in an 8-byte holder fails the expectation
    // above but writes only 4 bytes.
    std::memcpy(io_data->GetBuffer(), cell.m_bytes.data(), std::min<size_t>(cell.m_bytes.size(), io_data->GetLength()));
    return false;
}

void ETTestTable::DoCloseCursor()
{
    ++m_closes;
    m_position = -1;
}

// Counted apart from closes, though both put the position back to -1, so a test can tell a rewind
// from a close.
void ETTestTable::MoveToBeforeFirstRow()
{
    ++m_rewinds;
    m_position = -1;
}

bool ETTestTable::MoveToNextRow()
{
    if (m_position + 1 >= static_cast<tolva_int64>(m_rows.size()))
    {
        // Past the end the position rests at the row count and further calls keep returning false.
        // With two rows it goes -1, 0, 1, 2; an empty table goes straight to 0.
        m_position = static_cast<tolva_int64>(m_rows.size());
        return false;
    }
    ++m_position;
    return true;
}

SharedPtr<ETTestTable> NewTable(const std::vector<TestColumn>& in_columns, std::vector<TestRow> in_rows,
                                const std::string& in_name)
{
    return SharedPtr<ETTestTable>(new ETTestTable(in_columns, std::move(in_rows), in_name));
}

void ETTestValueExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->DefaultVisit(this);
}

// Nodes given the same journal string write into it in turn, for example "a.read b.read ", which
// shows the order in which they were used.
void ETTestValueExpr::Note(const char* in_what)
{
    if (nullptr != m_journal)
    {
        *m_journal += m_name + "." + in_what + " ";
    }
}

bool ETTestValueExpr::RetrieveData(ETDataRequest& io_request)
{
    // Counts calls, not values: a test value read directly in three pieces adds 3.
    ++m_reads;
    Note("read");
    SqlData* target = io_request.GetSqlData();
    if (m_cell.m_isNull)
    {
        target->SetNull(true);
        return false;
    }
    if (target->GetMetadata()->IsCharacterOrBinaryType())
    {
        return io_request.SatisfyWith(m_cell.m_bytes.data(), static_cast<tolva_uint32>(m_cell.m_bytes.size()));
    }
    EXPECT_EQ(m_cell.m_bytes.size(), target->GetLength()) << "a fixed-size value of another size";
    target->SetNull(false);
    std::memcpy(target->GetBuffer(), m_cell.m_bytes.data(), std::min<size_t>(m_cell.m_bytes.size(), target->GetLength()));
    return false;
}

SharedPtr<ETValueExpr> Value(TestCell in_cell)
{
    return SharedPtr<ETValueExpr>(new ETTestValueExpr(std::move(in_cell)));
}

void ETTestPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    in_visitor->DefaultVisit(this);
}

void ETTestPredicate::Note(const char* in_what)
{
    if (nullptr != m_journal)
    {
        *m_journal += m_name + "." + in_what + " ";
    }
}

ETBoolean ETTestPredicate::Evaluate()
{
    Note("evaluate");
    // Answers repeat in a cycle: with two of them, the third evaluation gives the first again. The
    // list needs at least one entry, as its size is the divisor.
    const ETBooleanValue answer = m_answers.at(m_evaluations % m_answers.size());
    ++m_evaluations;
    return ETBoolean(answer);
}

AutoPtr<ETBooleanExpr> Predicate(ETBooleanValue in_answer, std::string* io_journal, const std::string& in_name)
{
    return AutoPtr<ETBooleanExpr>(new ETTestPredicate({in_answer}, io_journal, in_name));
}

ETTestAEValue::ETTestAEValue(const std::string& in_name)
{
    m_colMetadata->m_name = tolva_wstring::CreateFromUTF8(in_name);
    m_colMetadata->m_label = m_colMetadata->m_name;
    // Stays false even for an empty name, unlike the columns of ETTestTable.
    m_colMetadata->m_unnamed = false;
}

SharedPtr<AEValueList> SelectList(const std::vector<std::string>& in_names)
{
    SharedPtr<AEValueList> list(new AEValueList());
    for (const std::string& name : in_names)
    {
        list->AddNode(SharedPtr<AEValueExpr>(new ETTestAEValue(name)));
    }
    return list;
}

namespace {

std::string BytesOfHolder(const SqlData& in_data)
{
    if (in_data.IsNull())
    {
        return "<NULL>";
    }
    // The const_cast is needed to call GetBuffer on a const holder; the bytes are only read.
    return std::string(static_cast<const char*>(const_cast<SqlData&>(in_data).GetBuffer()), in_data.GetLength());
}

// The bytes gathered so far give the next offset. Six bytes in pieces of 4 are asked for at
// offsets 0 and 4, with sizes 4 and 2 recorded.
template <typename R>
std::string ReadInPieces(R in_read, SqlTypeMetadata& in_type, tolva_signed_native in_piece,
                         std::vector<size_t>* io_pieces)
{
    AutoPtr<SqlData> data = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(in_type);
    std::string bytes;
    bool more = true;
    // The limit turns a node that reports more data forever into a failed expectation instead of a
    // hang.
    for (int guard = 0; more && (guard < 10000); ++guard)
    {
        // One holder serves all the pieces, so its NULL state is cleared before each request.
        data->SetNull(false);
        ETDataRequest request(data.Get(), static_cast<tolva_signed_native>(bytes.size()), in_piece);
        more = in_read(request);
        // NULL ends the read at once: bytes already gathered are dropped and no size is recorded.
        if (data->IsNull())
        {
            return "<NULL>";
        }
        if (nullptr != io_pieces)
        {
            io_pieces->push_back(data->GetLength());
        }
        bytes += BytesOfHolder(*data);
    }
    EXPECT_FALSE(more) << "a piecewise read that does not end";
    return bytes;
}

} // namespace

std::string ReadCell(ETRelationalExpr& in_relation, tolva_uint16 in_column, SqlTypeMetadata& in_type)
{
    return ReadCellInPieces(in_relation, in_column, in_type, RETRIEVE_ALL_DATA);
}

std::string ReadCellInPieces(ETRelationalExpr& in_relation, tolva_uint16 in_column, SqlTypeMetadata& in_type,
                             tolva_signed_native in_piece, std::vector<size_t>* io_pieces)
{
    return ReadInPieces([&](ETDataRequest& io_request) { return in_relation.RetrieveData(in_column, io_request); },
                        in_type, in_piece, io_pieces);
}

std::string ReadValue(ETValueExpr& in_value, SqlTypeMetadata& in_type)
{
    // A whole read is the same loop without a size limit, so it also fails if the value never
    // reports its end.
    return ReadValueInPieces(in_value, in_type, RETRIEVE_ALL_DATA);
}

std::string ReadValueInPieces(ETValueExpr& in_value, SqlTypeMetadata& in_type, tolva_signed_native in_piece,
                              std::vector<size_t>* io_pieces)
{
    return ReadInPieces([&](ETDataRequest& io_request) { return in_value.RetrieveData(io_request); }, in_type,
                        in_piece, io_pieces);
}

} // namespace ETreeTest
