// Parses one statement text into parse nodes: converts the text to UTF-8,
// hands it to the lexer, runs the generated grammar and records its errors.
// Every node the grammar makes comes from the node factory below, which
// registers it with the builder (Add) so that nothing leaks when the parse
// fails; the factory answers null when memory runs out.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/PSErrorInfo.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class IParserConnection;
class PSLexer;
class PSLimitChecker;
class PSParseNode;

// The generated parser's location of a token: byte columns counted from 1.
struct PSTokenLocation
{
    int first_line;
    int first_column;
    int last_line;
    int last_column;
};

class PSAbstractParseTreeBuilder
{
public:
    // Checks the statement length against the limit checker.
    PSAbstractParseTreeBuilder(IParserConnection& in_connection, PSLimitChecker& in_limitChecker,
                               const Support::tolva_wstring& in_sqlText);
    virtual ~PSAbstractParseTreeBuilder();

    PSAbstractParseTreeBuilder(const PSAbstractParseTreeBuilder&) = delete;
    PSAbstractParseTreeBuilder& operator=(const PSAbstractParseTreeBuilder&) = delete;

    // Hands the node over to the caller; an empty pointer when it is not held
    // or is the shared null leaf.
    virtual Support::AutoPtr<PSParseNode> Remove(PSParseNode& in_node) = 0;
    // Registers a node; if that fails the node is destroyed and the failure propagates.
    virtual void Add(PSParseNode* in_node) = 0;
    virtual bool IsNested() const = 0;

    // Runs the grammar over the text; failures leave as exceptions.
    void Parse();

    PSLexer& GetLexer() { return *m_lexer; }
    PSLimitChecker& GetLimitChecker() { return m_limitChecker; }
    IParserConnection& GetConnection() { return m_connection; }
    void SetRoot(PSParseNode* in_root) { m_root = in_root; }
    PSParseNode* GetRoot() const { return m_root; }
    const PSErrorInfo& GetErrorInfo() const { return m_errorInfo; }

    // Node factory. Texts are NUL-terminated UTF-8.
    PSParseNode* BuildNonTerminalNode(PSNonTerminalType in_type);
    PSParseNode* BuildIdentifierNode(const char* in_text, bool in_quoted);
    PSParseNode* BuildLiteralNode(const char* in_text, PSLiteralType in_type);
    PSParseNode* BuildScalarOrAggrFnNode(const char* in_name);
    PSParseNode* BuildFlagNode(PSNonTerminalType in_type, PSFlagValue in_flag);
    PSParseNode* BuildNullNode();
    // The next running index: 1, 2, ... in the order the grammar reduces markers.
    PSParseNode* BuildParameterNode();
    PSParseNode* BuildParameterNode(tolva_uint16 in_index);
    PSParseNode* BuildDefaultParameterNode();
    PSParseNode* BuildIntervalDataTypeNode(PSIntervalDataType in_kind, PSParseNode* in_leading,
                                           PSParseNode* in_fractional);
    PSParseNode* BuildIntervalLiteralNode(PSLiteralType in_type, PSParseNode* in_sign, PSParseNode* in_text,
                                          PSParseNode* in_leading, PSParseNode* in_fractional);
    PSParseNode* BuildReturnEscapeNode(PSParseNode* in_columnNameList, PSParseNode* in_statementText);

    // Appends to in_target the arguments that describe the data type of CAST or CONVERT.
    void AdaptDataTypeNodeForCastConvertParams(PSParseNode* in_target, PSParseNode* in_dataType);
    // The literal's text as a number; in_default for a null node or any other kind.
    static tolva_uint32 ConvertLiteralNodeToUInt32(PSParseNode* in_node, tolva_uint32 in_default);
    // A zero-filled buffer the builder frees after the parse; null when memory runs out.
    char* AllocateUTF8Buffer(size_t in_length);

    // Error recording; a later error replaces an earlier one.
    void SetErrorMessageAndPosition(const Support::tolva_wstring& in_key, tolva_int32 in_position);
    void OnError(tolva_int32 in_position);
    void OnOOM();

    // A text dump of the tree under the top node, one node a line, indented by depth.
    Support::tolva_wstring GetStringRepresentation() const;

    // In-place operations on path-like texts (not used by this grammar).
    static bool FixPath(char* io_text);
    static bool ExtractQuotes(char* io_text);

private:
    // Makes, registers and returns the node; null when memory runs out.
    template <typename NodeT, typename... Args>
    PSParseNode* Make(Args&&... in_args);
    Support::tolva_wstring MarkedStatementText(tolva_int32 in_position) const;
    tolva_uint32 CheckedLeadingPrecision(PSParseNode* in_leading);
    tolva_uint32 CheckedFractionalPrecision(PSParseNode* in_fractional);

    IParserConnection& m_connection;
    PSParseNode* m_root;
    std::unique_ptr<PSLexer> m_lexer;
    PSLimitChecker& m_limitChecker;
    std::string m_text;
    tolva_uint16 m_nextParameterIndex;
    PSErrorInfo m_errorInfo;
    bool m_outOfMemory;
    // The one null leaf of this parse: it has no state, so every absent part
    // shares it (a node may have several parents); the collection owns it.
    PSParseNode* m_null = nullptr;
    std::vector<std::unique_ptr<char[]>> m_textBuffers;
};

// The error hook of the generated parser: records in_key at the location's last column.
void PSRecordParseError(const PSTokenLocation* in_location, PSAbstractParseTreeBuilder* in_builder,
                        const char* in_key);

} // namespace VAZAziruz
} // namespace Tolva
