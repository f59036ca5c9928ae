// The Transact-SQL dialect of the text generator: scalar functions the
// server does not know keep the ODBC escape, and CONVERT takes the server's
// type name first. Everything else is the SQL-92 generator's.
#pragma once

#include "VAZAziruz/Parser/PSSql92Generator.h"

namespace Tolva {
namespace VAZAziruz {

class PSTransactSqlGenerator : public PSSql92Generator
{
public:
    // Row limits as TOP.
    PSTransactSqlGenerator();
    ~PSTransactSqlGenerator() override;

    Support::tolva_wstring GenerateScalarFn(PSNonTerminalParseNode* in_node) override;
    Support::tolva_wstring GenerateConvertScalarFn(PSNonTerminalParseNode* in_node) override;
};

// True for the ODBC scalar functions that keep the escape form, compared in upper case.
bool IsUnRecognizedTransactFn(const Support::tolva_wstring& in_name);
// The server's name of an ODBC SQL type name; an unknown name fails with "InvalidSqlDataTypeSpecified".
const Support::tolva_wstring& GetMappedTransactType(const Support::tolva_wstring& in_name);

} // namespace VAZAziruz
} // namespace Tolva
