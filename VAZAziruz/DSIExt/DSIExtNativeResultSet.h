// Text in the data store's own query language used as a whole relational
// source of a statement, passed through untouched. A data store that offers
// native queries derives from it, together with the tree nodes that read
// it; shared through SharedPtr.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEValueList;
class DSIExtNamedInputParameterValue;
class DSIExtResultSet;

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

    // Runs the text with the PASSING values (read when the data store asks
    // for them) and gives the rows; refuses here ("FuncNotSupported").
    virtual Support::SharedPtr<DSIExtResultSet> Execute(std::vector<DSIExtNamedInputParameterValue>& in_params);
    // Given the result columns' types in column order, fills the types the
    // engine must convert them to (null: as they are) and answers whether
    // any column must be converted. Here none is.
    virtual bool UpdateColumnMetadata(const std::vector<Support::SqlTypeMetadata*>& in_columnTypes,
                                      Support::AutoVector<Support::SqlTypeMetadata>& io_expected);
    // The bookmark size of the result sets Execute gives; 0: no bookmarks.
    virtual tolva_uint16 GetBookmarkSize() { return 0; }

    const Support::tolva_wstring& GetNativeText() const { return m_nativeText; }

protected:
    ~DSIExtNativeResultSet() override = default;

private:
    const Support::tolva_wstring m_nativeText;
};

} // namespace VAZAziruz
} // namespace Tolva
