// The data store's handler of a join between a collection's table and one
// of its own array tables (or two array tables nested one in the other): an
// inner join that equates every key column of the parent with the child's
// same key needs no join at all, one read of the collection yields the
// child's rows with the parent's columns. Any other join is the engine's.
#pragma once

#include "DataStore/Metadata/MDMetadataEnums.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "Support/ILogger.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractBooleanExprHandler.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {
class DSIExtColumnRef;
} // namespace VAZAziruz

namespace DocODBC {

class MDBaseTable;
class MDClient;
class MDMetadata;
struct MDSettings;

class MDJoinHandler : public VAZAziruz::DSIExtAbstractBooleanExprHandler
{
public:
    // Both tables must be the data store's result sets; a null one throws.
    MDJoinHandler(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_left,
                  Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_right, VAZAziruz::AEJoinType in_joinType,
                  MDClient& in_client, const MDMetadata& in_catalog, const MDSettings& in_settings,
                  Support::ILogger* in_logger);
    ~MDJoinHandler() override;

    bool CanHandleMoreClauses() override { return m_canHandleMoreClauses; }
    // The joined table once every key of the parent is matched, else null.
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> TakeResult() override;
    // Refused, so that the conjuncts come one by one.
    bool PassdownAnd(VAZAziruz::AEAnd* in_node) override;
    bool PassdownComparison(VAZAziruz::AEComparison* in_node) override;

    // Whether in_child is in_parent or a path below it.
    static bool IsArrayParent(const std::string& in_parent, const std::string& in_child);

private:
    typedef std::pair<std::string, tolva_uint32> KeyColumn;

    bool FindRequiredFields();
    // No document's key can pair with another document's rows: the server
    // finds none whose key is null or, under the mixed-type filter, of a
    // type that reads as another document's key (1 and "1", an ObjectId and
    // its hex text).
    bool KeysPairWithinDocuments() const;
    // The source name and key type of a column of one of the two tables.
    bool GetColumnInfo(VAZAziruz::DSIExtColumnRef& in_ref, KeyColumn& out_info, bool& out_isLeft) const;

    MDTableMetadata m_leftMetadata;
    MDTableMetadata m_rightMetadata;
    std::set<KeyColumn> m_requiredFields;
    // The parent's document keys (not the array indexes).
    std::vector<MDColumnMetadata> m_documentKeys;
    std::string m_database;
    std::string m_collection;
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> m_leftRef;
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> m_rightRef;
    MDBaseTable* m_left;
    MDBaseTable* m_right;
    VAZAziruz::AEJoinType m_joinType;
    MDClient& m_client;
    const MDMetadata& m_catalog;
    const MDSettings& m_settings;
    Support::ILogger* m_logger;
    bool m_canHandleMoreClauses;
    bool m_leftIsParent;
    bool m_andSeen;
    bool m_keysVerified;
};

} // namespace DocODBC
} // namespace Tolva
