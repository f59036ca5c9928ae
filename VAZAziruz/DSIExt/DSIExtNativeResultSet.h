// Text in the data store's own query language used as a whole relational
// source of a statement, passed through untouched. A data store that offers
// native queries derives from it, together with the tree nodes that read
// it; shared through SharedPtr.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEValueList;

class DSIExtNativeResultSet : public Support::UnsafeSharedObject
{
public:
    // Empty text throws SELogicErrorException.
    explicit DSIExtNativeResultSet(const Support::tolva_wstring& in_nativeText);

    // The columns of the native result as the statement's columns clause
    // describes them; refuses here ("EmptyColumnsClauseError").
    virtual Support::AutoPtr<DSI::IColumns> GetColumns(const AEValueList& in_columnsClause);
    // Lets the data store adjust the SQL types of the values passed to the
    // native query, in place (in_isBuilding: while the statement is built,
    // else before each execution). Here the types stay as they are.
    virtual void UpdateParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_parameterTypes,
                                         bool in_isBuilding);

    const Support::tolva_wstring& GetNativeText() const { return m_nativeText; }

protected:
    ~DSIExtNativeResultSet() override = default;

private:
    const Support::tolva_wstring m_nativeText;
};

} // namespace VAZAziruz
} // namespace Tolva
