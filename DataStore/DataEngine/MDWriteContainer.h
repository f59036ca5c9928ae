// The write tree: turns the column values of one row into nested BSON. Once
// per DML statement it lays out nodes from the table's source names; per
// row it records which leaves were written and links them up to the root
// (so that two columns claiming one place in the document are caught), then
// renders an insert document, the "$set"/"$unset" of an update, one element
// of a virtual-table level under its dotted path, or that element's bare
// skeleton.
#pragma once

#include "DataStore/DataEngine/MDBsonConverter.h"
#include "DataStore/DataEngine/MDSourceNameToken.h"
#include "DataStore/DataEngine/MDWriteValue.h"

#include <bson/bson.h>

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDTableMetadata;

class MDWriteContainer
{
public:
    static constexpr tolva_uint64 COLUMN_UNMAPPED = ~static_cast<tolva_uint64>(0);
    static constexpr tolva_int32 INDEX_NOT_ARRAY_VAL = -2;

    MDWriteContainer(bool in_alternativeSourceTypeAsString, bool in_emptyArrayIndicator, bool in_nullArrayIndicator);

    // ---- once per statement, after Clear ----
    void InitializeRows(const MDTableMetadata& in_table, tolva_uint16 in_columnCount);
    // Maps a column on its first write; nothing when it is mapped already.
    void MapColumn(tolva_uint16 in_column, const std::string& in_sourceName, tolva_uint32 in_sourceType);
    bool IsMapped(tolva_uint16 in_column) const { return COLUMN_UNMAPPED != m_columnValues[in_column]; }
    tolva_uint32 GetLevelCount() const { return m_levelCount; }

    // ---- per row ----
    void Unmark();
    void SetData(tolva_uint16 in_column, const Support::SqlData* in_data, bool in_isDocumentColumn);
    void SetDefault(tolva_uint16 in_column, bool in_allowRowOverride);
    void SetRowIndex(tolva_uint32 in_level, tolva_int32 in_index) { m_rows[in_level].m_rowIndex = in_index; }

    // ---- rendering, appended to the caller's document ----
    void BuildInsert(bson_t* io_document) const;
    // The document becomes the one parsed from the whole-document column.
    void BuildRootDocument(bson_t* io_document) const;
    // {"$set": {...}, "$unset": {...}}, each only when it has a field.
    void BuildUpdate(bson_t* io_update) const;
    void BuildRow(bson_t* io_document, tolva_uint32 in_level) const;
    void BuildEmptyRow(bson_t* io_document, tolva_uint32 in_level, bool in_nullForMissing) const;
    void GetLevelName(tolva_uint32 in_level, std::string& out_name, bool in_withIndex) const;

    const MDBsonConverter& GetConverter() const { return m_converter; }
    void Clear();

private:
    typedef std::vector<MDSourceNameToken> Tokens;

    MDWriteTag MapParent(const MDWriteTag& in_parent, const MDSourceNameToken& in_token, MDWriteValueType in_kind);
    tolva_uint64 GetChildLocation(const MDWriteTag& in_parent, const MDSourceNameToken& in_token);
    tolva_uint64 FieldSlot(MDDocumentValue& io_document, const std::string& in_name);
    MDWriteTag AddValue(MDWriteValueType in_kind);
    MDWriteValue& Base(const MDWriteTag& in_tag);
    void NotifyParent(MDWriteTag in_node, bool in_allowRowOverride);

    void AppendScalar(bson_t* io_out, const std::string& in_key, const MDScalarValue& in_scalar) const;
    // A child under in_key: a scalar (null when default), an embedded
    // document or an array; nothing for none.
    void AppendChild(bson_t* io_out, const std::string& in_key, const MDWriteTag& in_child) const;
    void BuildInsertHelper(const MDWriteTag& in_tag, bson_t* io_out) const;
    void BuildUpdateHelper(const MDWriteTag& in_tag, const std::string& in_prefix, bson_t* io_set,
                           bson_t* io_unset) const;
    void UpdateScalar(const MDWriteTag& in_child, const std::string& in_path, bson_t* io_set, bson_t* io_unset) const;
    bool IsSkeletonDocument(const MDDocumentValue& in_document) const;
    void AppendSkeletonChild(bson_t* io_out, const std::string& in_key, const MDWriteTag& in_child,
                             bool in_nullForMissing) const;
    void BuildEmptyArrayForInsert(const MDWriteTag& in_tag, bson_t* io_out, bool in_nullForMissing) const;
    void CheckSkeletonRow(const MDRowValue& in_row) const;

    std::vector<tolva_uint64> m_columnValues;
    std::vector<MDRootDocumentValue> m_rootDocuments;
    std::vector<MDScalarValue> m_scalars;
    std::vector<MDDocumentValue> m_documents;
    std::vector<MDArrayValue> m_arrays;
    std::vector<MDRowValue> m_rows;
    std::vector<std::string> m_levelNames;
    MDBsonConverter m_converter;
    tolva_uint32 m_levelCount;
    bool m_emptyArrayIndicator;
    bool m_nullArrayIndicator;
};

} // namespace DocODBC
} // namespace Tolva
