// Parses one statement text into parse nodes: converts the text to UTF-8, hands it to the lexer.
#include "VAZAziruz/Parser/PSAbstractParseTreeBuilder.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/IParserConnection.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSLexer.h"
#include "VAZAziruz/Parser/PSLimitChecker.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"
#include "VAZAziruz/Parser/PSParseSubTreeBuilder.h"
#include "VAZAziruz/Parser/PSParseTreeGrammarHooks.h"
#include "VAZAziruz/Parser/PSParserException.h"
#include "VAZAziruz/Parser/PSParserLogicException.h"
#include "VAZAziruz/Parser/PSScalarOrAggrFnParseNode.h"
#include "VAZAziruz/Parser/PSTreeWalker.h"

#include <cstring>
#include <new>
#include <algorithm>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Drives one parse from construction to a tree or an exception. The constructor takes a UTF-8 copy
// of the text and checks its length; Parse then feeds the lexer and runs the grammar, which gets
// its nodes from the Build methods and reports errors through PSRecordParseError. The outcome
// gathers in m_root, m_errorInfo and m_outOfMemory, and Parse reads the last two once the grammar
// has returned to choose the exception. Nodes are registered through Add as they are made, so a
// factory method can give up halfway without freeing them.
const tolva_uint32 DEFAULT_INTERVAL_PRECISION = 9;
// The highest 16-bit value. Default parameters share it, and making one does not advance the
// running number of the ordinary markers.
const tolva_uint16 DEFAULT_PARAMETER_INDEX = 65535;
const char* const ERROR_MARKER = "<<< ??? >>>";
// Bytes of the statement shown on each side of the marker.
const size_t MARKED_CONTEXT_BYTES = 1000;

// Names and numbers are mostly short ASCII: widened here, they are copied as
// UTF-16 instead of going through the UTF-8 converter.
tolva_wstring FromUTF8(const char* in_text)
{
    const size_t ASCII_UNITS = 64;
    char16_t units[ASCII_UNITS];
    size_t length = 0;
    for (; ('\0' != in_text[length]) && (length < ASCII_UNITS); ++length)
    {
        const unsigned char byte = static_cast<unsigned char>(in_text[length]);
        if (byte >= 0x80)
        {
            // A byte from 0x80 up belongs to a multi-byte sequence, so the units gathered so far
            // are dropped and the whole text is converted from its start.
            return tolva_wstring::CreateFromUTF8(in_text, TOLVA_NTS);
        }
        units[length] = static_cast<char16_t>(byte);
    }
    // The loop ends at the terminator or with the array full. A text of exactly 64 characters has
    // its terminator at index 64 and is still widened here; one of 65 goes to the converter.
    if ('\0' != in_text[length])
    {
        return tolva_wstring::CreateFromUTF8(in_text, TOLVA_NTS);
    }
    // The size is given in bytes, two for each unit: a name of 6 characters passes 12.
    return tolva_wstring(units, static_cast<tolva_int32>(2 * length), ENC_UTF16_LE);
}

} // namespace

// Connection and limit checker are held by reference, so both must outlive the builder.
PSAbstractParseTreeBuilder::PSAbstractParseTreeBuilder(IParserConnection& in_connection,
                                                       PSLimitChecker& in_limitChecker, const tolva_wstring& in_sqlText)
    : m_connection(in_connection),
      m_root(nullptr),
      m_lexer(new PSLexer()),
      m_limitChecker(in_limitChecker),
      m_text(in_sqlText.GetAsUTF8()),
      m_nextParameterIndex(1),
      m_outOfMemory(false)
{
    // The length checked is that of the wide text as passed in, not the byte count of m_text,
    // which is larger as soon as the statement holds non-ASCII characters.
    m_limitChecker.CheckMaxStatementLen(static_cast<tolva_uint32>(in_sqlText.GetLength()));
}

// Defined here rather than in the header because destroying the unique_ptr to PSLexer needs the
// complete type, which the header only forward-declares.
PSAbstractParseTreeBuilder::~PSAbstractParseTreeBuilder()
{
}

void PSAbstractParseTreeBuilder::Parse()
{
    try
    {
        m_lexer->SetStringToParse(m_text);
    }
    catch (...)
    {
        TOLVA_THROW(PSParserLogicException(tolva_wstring(L"LexerScannerInitFail")));
    }
    m_nextParameterIndex = 1;
    m_outOfMemory = false;
    // The leaf belongs to the node collection, not to this pointer, so a new parse must make its
    // own instead of reusing one that may have been freed.
    m_null = nullptr;
    const int result = PSRunParseTreeGrammar(this);
    // The buffers serve the grammar run alone. Pointers from AllocateUTF8Buffer are invalid from
    // here on; nodes keep wide strings built from the texts.
    m_textBuffers.clear();
    // Memory failure is tested first: it can strike while an error is being recorded, and
    // m_errorInfo may then be incomplete.
    if (m_outOfMemory)
    {
        throw std::bad_alloc();
    }
    if (m_errorInfo.m_hasError)
    {
        const std::vector<tolva_wstring> parameters{m_errorInfo.m_message, MarkedStatementText(m_errorInfo.m_position)};
        TOLVA_THROW(PSParserException(tolva_wstring(L"ParsingFailure"), parameters, m_errorInfo));
    }
    // A non-zero result with neither a recorded error nor a memory failure has no text or position
    // to report, so it leaves as a logic exception.
    if (0 != result)
    {
        TOLVA_THROW(PSParserLogicException(tolva_wstring(L"UknownParsingFailure")));
    }
}

tolva_wstring PSAbstractParseTreeBuilder::MarkedStatementText(tolva_int32 in_position) const
{
    size_t index = (in_position > 0) ? static_cast<size_t>(in_position - 1) : 0;
    if (index > m_text.size())
    {
        index = m_text.size();
    }
    // A long statement shows a window around the marker: a message must
    // stay within what a 16-bit diagnostic length can tell.
    size_t begin = (index > MARKED_CONTEXT_BYTES) ? index - MARKED_CONTEXT_BYTES : 0;
    size_t end = std::min(m_text.size(), index + MARKED_CONTEXT_BYTES);
    const auto isContinuation = [this](size_t in_at) {
        return (in_at < m_text.size()) && (0x80 == (static_cast<unsigned char>(m_text[in_at]) & 0xC0));
    };
    // Both edges move outwards to a character boundary, begin backwards and end forwards. Cutting
    // inside a multi-byte character would leave invalid UTF-8 for the conversion below.
    while ((begin > 0) && isContinuation(begin))
    {
        --begin;
    }
    while (isContinuation(end))
    {
        ++end;
    }
    std::string marked;
    if (begin > 0)
    {
        marked += "...";
    }
    marked.append(m_text, begin, index - begin);
    marked += ERROR_MARKER;
    marked.append(m_text, index, end - index);
    if (end < m_text.size())
    {
        marked += "...";
    }
    // The statement is UTF-8 here, whatever the application's encoding.
    return tolva_wstring::CreateFromUTF8(marked);
}

template <typename NodeT, typename... Args>
PSParseNode* PSAbstractParseTreeBuilder::Make(Args&&... in_args)
{
    try
    {
        PSParseNode* node = new NodeT(std::forward<Args>(in_args)...);
        // Add destroys the node itself when it fails, so deleting it in the handler would free it
        // twice.
        Add(node);
        return node;
    }
    catch (const std::bad_alloc&)
    {
        // Null only informs the caller. The flag that Parse turns into std::bad_alloc is set by
        // OnOOM, and exceptions other than std::bad_alloc pass through.
        return nullptr;
    }
}

PSParseNode* PSAbstractParseTreeBuilder::BuildNonTerminalNode(PSNonTerminalType in_type)
{
    return Make<PSNonTerminalParseNode>(in_type);
}

PSParseNode* PSAbstractParseTreeBuilder::BuildIdentifierNode(const char* in_text, bool in_quoted)
{
    TOLVA_ASSERT(nullptr != in_text);
    return Make<PSIdentifierParseNode>(FromUTF8(in_text), in_quoted);
}

PSParseNode* PSAbstractParseTreeBuilder::BuildLiteralNode(const char* in_text, PSLiteralType in_type)
{
    TOLVA_ASSERT(nullptr != in_text);
    return Make<PSLiteralParseNode>(FromUTF8(in_text), in_type);
}

PSParseNode* PSAbstractParseTreeBuilder::BuildScalarOrAggrFnNode(const char* in_name)
{
    TOLVA_ASSERT(nullptr != in_name);
    return Make<PSScalarOrAggrFnParseNode>(FromUTF8(in_name));
}

PSParseNode* PSAbstractParseTreeBuilder::BuildFlagNode(PSNonTerminalType in_type, PSFlagValue in_flag)
{
    return Make<PSFlagParseNode>(in_type, in_flag);
}

PSParseNode* PSAbstractParseTreeBuilder::BuildNullNode()
{
    if (nullptr == m_null)
    {
        // If this fails m_null stays null, and the next call tries again.
        m_null = Make<PSNullParseNode>();
    }
    return m_null;
}

PSParseNode* PSAbstractParseTreeBuilder::BuildParameterNode()
{
    PSParseNode* node = Make<PSParameterParseNode>(m_nextParameterIndex, false);
    if (nullptr != node)
    {
        // The number is used up only once the node exists, so a failed attempt leaves no gap. The
        // overload that takes an index leaves this counter alone.
        ++m_nextParameterIndex;
    }
    return node;
}

PSParseNode* PSAbstractParseTreeBuilder::BuildParameterNode(tolva_uint16 in_index)
{
    return Make<PSParameterParseNode>(in_index, false);
}

PSParseNode* PSAbstractParseTreeBuilder::BuildDefaultParameterNode()
{
    return Make<PSParameterParseNode>(DEFAULT_PARAMETER_INDEX, true);
}

// A missing precision counts as 9, which is also the upper bound. Written values from 1 to 9 pass;
// 0 and 10 throw.
tolva_uint32 PSAbstractParseTreeBuilder::CheckedLeadingPrecision(PSParseNode* in_leading)
{
    const tolva_uint32 leading = ConvertLiteralNodeToUInt32(in_leading, DEFAULT_INTERVAL_PRECISION);
    if ((leading < 1) || (leading > 9))
    {
        TOLVA_THROW(PSParserException(tolva_wstring(L"LeadingPrecisionRangeError"), m_errorInfo));
    }
    return leading;
}

// Unlike the leading precision, 0 is accepted here, meaning no fractional digits.
tolva_uint32 PSAbstractParseTreeBuilder::CheckedFractionalPrecision(PSParseNode* in_fractional)
{
    const tolva_uint32 fractional = ConvertLiteralNodeToUInt32(in_fractional, DEFAULT_INTERVAL_PRECISION);
    if (fractional > 9)
    {
        TOLVA_THROW(PSParserException(tolva_wstring(L"FractionalPrecisionRangeError"), m_errorInfo));
    }
    return fractional;
}

PSParseNode* PSAbstractParseTreeBuilder::BuildIntervalDataTypeNode(PSIntervalDataType in_kind,
                                                                   PSParseNode* in_leading,
                                                                   PSParseNode* in_fractional)
{
    PSParseNode* dataType = BuildNonTerminalNode(PS_NT_DATA_TYPE);
    if (nullptr == dataType)
    {
        return nullptr;
    }
    // The checks may throw with dataType already made; it is registered with the builder, so it
    // does not leak.
    const tolva_uint32 leading = CheckedLeadingPrecision(in_leading);
    const tolva_uint32 fractional = CheckedFractionalPrecision(in_fractional);
    PSParseNode* interval = Make<PSIntervalDataTypeParseNode>(in_kind, leading, fractional);
    if (nullptr == interval)
    {
        return nullptr;
    }
    try
    {
        // The interval becomes child 0, where AdaptDataTypeNodeForCastConvertParams looks for it.
        // No second child is added.
        dataType->AddChild(interval);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    return dataType;
}

PSParseNode* PSAbstractParseTreeBuilder::BuildIntervalLiteralNode(PSLiteralType in_type, PSParseNode* in_sign,
                                                                  PSParseNode* in_text, PSParseNode* in_leading,
                                                                  PSParseNode* in_fractional)
{
    TOLVA_ASSERT(nullptr != in_text);
    tolva_wstring text = in_text->ToString();
    if (text.GetLength() > 1)
    {
        // Drops the first and last character, the quotes, and then the blanks inside them: "' 5 '"
        // becomes "5". A text of two characters becomes empty.
        text = text.Substr(1, text.GetLength() - 2);
        text.Trim();
    }
    // An absent sign may come as null or as a node that is no literal, and both add nothing. The
    // sign is joined after trimming so that it stands directly before the value, as in "-5".
    if ((nullptr != in_sign) && (PS_DT_LITERAL == in_sign->GetDataType()))
    {
        text = in_sign->ToString() + text;
    }
    const tolva_uint32 leading = CheckedLeadingPrecision(in_leading);
    const tolva_uint32 fractional = CheckedFractionalPrecision(in_fractional);
    return Make<PSIntervalLiteralParseNode>(in_type, text, leading, fractional);
}

// Parses the quoted text as a statement of its own and hangs it under the escape node, after the
// column name list.
PSParseNode* PSAbstractParseTreeBuilder::BuildReturnEscapeNode(PSParseNode* in_columnNameList,
                                                               PSParseNode* in_statementText)
{
    TOLVA_ASSERT(nullptr != in_columnNameList);
    TOLVA_ASSERT(nullptr != in_statementText);
    TOLVA_ASSERT(PS_DT_PARENT == in_columnNameList->GetDataType());
    TOLVA_ASSERT(PS_NT_COLUMN_NAME_LIST == in_columnNameList->GetNonTerminalType());
    const tolva_wstring& literal = in_statementText->ToString();
    TOLVA_ASSERT((literal.GetLength() >= 2) && (L'\'' == literal.CharAt(0)) &&
                 (L'\'' == literal.CharAt(literal.GetLength() - 1)));
    if (IsNested())
    {
        // The inner text is a whole statement, so the nested escape starts it.
        SetErrorMessageAndPosition(tolva_wstring(L"NestedReturnEscape"), 1);
        const std::vector<tolva_wstring> parameters{m_errorInfo.m_message, MarkedStatementText(1)};
        // Thrown directly, in the same form Parse gives a recorded error, so callers see an
        // ordinary parsing failure. The marker stands at the start of the inner text.
        TOLVA_THROW(PSParserException(tolva_wstring(L"ParsingFailure"), parameters, m_errorInfo));
    }
    PSParseNode* escape = BuildNonTerminalNode(PS_NT_RETURN_ESCAPE);
    if (nullptr == escape)
    {
        return nullptr;
    }
    // Only the outer pair of quotes is removed: a literal of 10 characters yields the 8 between
    // them.
    const tolva_wstring innerText = literal.Substr(1, literal.GetLength() - 2);
    PSLimitChecker innerChecker(m_limitChecker);
    PSParseSubTreeBuilder inner(*this, innerChecker, innerText);
    // The sub-builder is local and ends with this method, while the statement it returns lives on
    // in the outer tree.
    PSParseNode* statement = inner.BuildParseTree();
    if (nullptr == statement)
    {
        return nullptr;
    }
    escape->AddChild(in_columnNameList);
    escape->AddChild(statement);
    // The check receives the escape node itself, so it runs after both children are attached, and
    // on the outer checker.
    m_limitChecker.CheckReturnEscape(*escape->GetAsNonTerminalParseNode());
    return escape;
}

void PSAbstractParseTreeBuilder::AdaptDataTypeNodeForCastConvertParams(PSParseNode* in_target,
                                                                       PSParseNode* in_dataType)
{
    TOLVA_ASSERT((nullptr != in_target) && (nullptr != in_dataType));
    PSParseNode* type = in_dataType->GetChild(0);
    // An interval's precisions are numbers inside its node, so they are written out as literal
    // arguments: type keyword, leading precision and, for kinds with seconds, fractional
    // precision. This branch must return before child 1 is read, as interval data types are built
    // with one child.
    if (PS_DT_INTERVAL_DATATYPE == type->GetDataType())
    {
        const PSIntervalDataTypeParseNode* interval = static_cast<const PSIntervalDataTypeParseNode*>(type);
        const auto addLiteral = [this, in_target](const tolva_wstring& in_text, PSLiteralType in_type) {
            PSParseNode* literal = new PSLiteralParseNode(in_text, in_type);
            // Registered before it is attached, so a failing AddChild leaks nothing. Make is not
            // used, so running out of memory leaves as an exception; this method has no result to
            // signal it with.
            Add(literal);
            in_target->AddChild(literal);
        };
        addLiteral(interval->GetPlainTypeString(), PS_LITERAL_KEYWORD);
        addLiteral(NumberConverter::ConvertUInt32ToWString(interval->GetLeadingFieldPrecision()), PS_LITERAL_USINT);
        if (PSIntervalDataTypeParseNode::HasFractionalSeconds(interval->GetIntervalDataType()))
        {
            addLiteral(NumberConverter::ConvertUInt32ToWString(interval->GetFractionalSecondsPrecision()),
                       PS_LITERAL_USINT);
        }
        return;
    }
    // Other types pass on the type node and then the children of the node in second place, not
    // that node itself.
    in_target->AddChild(type);
    in_target->AddChildren(in_dataType->GetChild(1));
}

tolva_uint32 PSAbstractParseTreeBuilder::ConvertLiteralNodeToUInt32(PSParseNode* in_node, tolva_uint32 in_default)
{
    if ((nullptr == in_node) || (PS_DT_LITERAL != in_node->GetDataType()))
    {
        return in_default;
    }
    return NumberConverter::ConvertWStringToUInt32(in_node->ToString(), true);
}

// in_length is the whole size in bytes, so the caller must count the terminating NUL.
char* PSAbstractParseTreeBuilder::AllocateUTF8Buffer(size_t in_length)
{
    try
    {
        std::unique_ptr<char[]> buffer(new char[in_length]());
        // The unique_ptr already owns the memory, so a failing push_back frees it. Growth of the
        // vector moves only the owners, and pointers handed out earlier stay valid.
        m_textBuffers.push_back(std::move(buffer));
        return m_textBuffers.back().get();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void PSAbstractParseTreeBuilder::SetErrorMessageAndPosition(const tolva_wstring& in_key, tolva_int32 in_position)
{
    try
    {
        tolva_wstring message;
        tolva_int32 nativeErrorCode = -1;
        SharedPtr<IMessageSource> messages = m_connection.GetMessageSource();
        if (!messages.IsNull())
        {
            messages->LoadMessage(m_connection.GetLocale(), in_key, SQL_ENGINE_ERROR, message, nativeErrorCode);
        }
        // The code still being -1 means that no text was loaded, either for want of a message
        // source or because the lookup left it untouched; the key then serves as the message.
        m_errorInfo.m_message = (-1 == nativeErrorCode) ? in_key : message;
        m_errorInfo.m_hasMessage = true;
        OnError(in_position);
    }
    catch (const std::bad_alloc&)
    {
        OnOOM();
    }
}

void PSAbstractParseTreeBuilder::OnError(tolva_int32 in_position)
{
    // Dropping the root keeps a partial tree from being taken for a result. The nodes themselves
    // stay registered.
    m_root = nullptr;
    m_errorInfo.m_position = in_position;
    m_errorInfo.m_hasError = true;
}

void PSAbstractParseTreeBuilder::OnOOM()
{
    // Only sets the flag, so nothing is thrown through the grammar; Parse throws once the grammar
    // has returned.
    m_outOfMemory = true;
}

tolva_wstring PSAbstractParseTreeBuilder::GetStringRepresentation() const
{
    if (nullptr == m_root)
    {
        SETHROW_INVALID_OPR("PSAbstractParseTreeBuilder", "GetStringRepresentation");
    }
    tolva_wstring dump(L"");
    PSTreeWalker walker(m_root);
    while (walker.HasMore())
    {
        // The level is that of the node GetNext is about to return, so it has to be read before
        // the walker moves on.
        const tolva_size_t depth = walker.GetNextLevel();
        PSParseNode* node = walker.GetNext();
        dump += tolva_wstring(L"\t").Repeat(depth) + node->GetLogString() + tolva_wstring(L"\n");
    }
    return dump;
}

// Removes at most one trailing dot or separator: "C:\dir\" becomes "C:\dir". Texts of up to two
// characters stay as they are, and the result is true in every case.
bool PSAbstractParseTreeBuilder::FixPath(char* io_text)
{
    const size_t length = std::strlen(io_text);
    if (length > 2)
    {
        const char last = io_text[length - 1];
        // "C:\" keeps its separator, since "C:" alone means the current directory of that drive.
        const bool driveRoot = (3 == length) && (':' == io_text[1]);
        if (!driveRoot && (('.' == last) || ('/' == last) || ('\\' == last)))
        {
            io_text[length - 1] = '\0';
        }
    }
    return true;
}

// Strips one enclosing pair of quotes and answers whether the text is then free of quotes. Text
// that does not start with a quote is left unchanged and passes only if it contains none.
bool PSAbstractParseTreeBuilder::ExtractQuotes(char* io_text)
{
    size_t length = std::strlen(io_text);
    const bool leading = (length > 0) && ('"' == io_text[0]);
    if (!leading)
    {
        return nullptr == std::strchr(io_text, '"');
    }
    TOLVA_ASSERT(length >= 2);
    size_t closing = length - 1;
    const char last = io_text[closing];
    if ((('.' == last) || ('/' == last) || ('\\' == last)) && (closing > 1) && ('"' == io_text[closing - 1]))
    {
        --closing;
    }
    if ('"' != io_text[closing] || (0 == closing))
    {
        return false;
    }
    // The closing quote goes first, while its index still holds; removing the leading one shifts
    // everything by one. Both moves carry the terminating NUL along.
    std::memmove(io_text + closing, io_text + closing + 1, length - closing);
    std::memmove(io_text, io_text + 1, length);
    return nullptr == std::strchr(io_text, '"');
}
namespace Tolva {
namespace VAZAziruz {

void PSRecordParseError(const PSTokenLocation* in_location, PSAbstractParseTreeBuilder* in_builder, const char* in_key)
{
    TOLVA_ASSERT(nullptr != in_location);
    TOLVA_ASSERT(nullptr != in_builder);
    TOLVA_ASSERT(nullptr != in_key);
    tolva_wstring key;
    try
    {
        key = tolva_wstring::CreateFromUTF8(in_key, TOLVA_NTS);
    }
    catch (const std::bad_alloc&)
    {
        // A key that cannot be converted is reported as a memory failure, which Parse tests before
        // any recorded error.
        in_builder->OnOOM();
        return;
    }
    in_builder->SetErrorMessageAndPosition(key, in_location->last_column);
}

} // namespace VAZAziruz
} // namespace Tolva
