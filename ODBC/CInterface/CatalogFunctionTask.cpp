// The catalog functions as tasks on the statement.
#include "ODBC/CInterface/CatalogFunctionTask.h"

#include "DSI/DSIPropertyUtilities.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/CatalogFunctions/CatalogFunctionUtilities.h"
#include "ODBC/Environment/Environment.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// The three names that follow a special catalog.
void CatalogTaskAddTexts(const tolva_wstring* in_texts, int in_first, int in_count,
                         std::vector<Variant>& io_parameters)
{
    // Copies the half-open range from in_first, so first 1 and count 3 append entries 1, 2 and 3.
    // The caller must supply an array that long, as nothing here checks it.
    for (int i = in_first; i < in_first + in_count; ++i)
    {
        io_parameters.emplace_back(in_texts[i]);
    }
}

} // namespace

// Appends exactly one parameter on every path. The parameters are told apart by position, so
// skipping the catalog would shift all that follow.
void CatalogTaskBuilder::AddCatalog(Statement& in_statement, CatalogFunctionId in_id, const tolva_wstring& in_catalog,
                                    bool in_asPattern, std::vector<Variant>& io_parameters)
{
    // Only a null catalog gets special treatment. An empty one is a real argument and passes
    // through unchanged.
    if (!in_catalog.IsNull())
    {
        io_parameters.emplace_back(in_catalog);
        return;
    }
    const AttributeData* metadataId = in_statement.GetAttributes()->GetAttribute(SQL_ATTR_METADATA_ID);
    // A missing attribute counts as SQL_FALSE, so arguments are treated as identifiers only when
    // the application asked for it.
    const bool identifiers = (nullptr != metadataId) && (SQL_TRUE == metadataId->GetUIntNativeValue());
    if (!identifiers && DSI::DSIPropertyUtilities::HasCatalogSupport(in_statement.GetParentConnection()->GetDSIConnection()))
    {
        // The function id is cast straight to a metadata table id, so the CatalogFunctionId values
        // passed here must equal the matching DSIMetadataTableID values.
        io_parameters.emplace_back(CatalogFunctionUtilities::GetFilterForNullCatalog(
            static_cast<DSI::DSIMetadataTableID>(in_id), in_statement, in_asPattern));
        return;
    }
    // Reached when names are identifiers or the data source has no catalogs. A default text holds
    // the catalog's place and no filter is worked out.
    io_parameters.emplace_back(tolva_wstring());
}

bool CatalogTaskBuilder::IsTablesCatalogPattern(Statement& in_statement, const tolva_wstring& in_catalog)
{
    // A given catalog needs no filter, and AddCatalog does not look at the pattern flag for it, so
    // the version need not be read.
    if (!in_catalog.IsNull())
    {
        return false;
    }
    Environment* environment = in_statement.GetParentConnection()->GetParentEnvironment();
    TOLVA_ASSERT_AS(nullptr != environment, "environment");
    const AttributeData* version = environment->GetAttributes().GetAttribute(SQL_ATTR_ODBC_VERSION);
    TOLVA_ASSERT_AS(nullptr != version, "attrData");
    // ODBC 3.x lets SQLTables take a search pattern as its catalog and ODBC 2.x does not, so only
    // an application that declared SQL_OV_ODBC2 gets false here.
    return SQL_OV_ODBC2 != version->GetInt32Value();
}

// Gives four parameters, the catalog and then texts 1 to 3. It is the only kind whose pattern flag
// depends on the ODBC version; the others that call AddCatalog pass false.
void CatalogTablesKind::Build(Statement& in_statement, const SQLUSMALLINT*, SQLSMALLINT, const tolva_wstring* in_texts,
                              std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0],
                                   CatalogTaskBuilder::IsTablesCatalogPattern(in_statement, in_texts[0]), io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 3, io_parameters);
}

// Gives four parameters from four texts, and a null catalog is never replaced by a pattern filter.
void CatalogColumnsKind::Build(Statement& in_statement, const SQLUSMALLINT*, SQLSMALLINT, const tolva_wstring* in_texts,
                               std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 3, io_parameters);
}

void CatalogColumnPrivilegesKind::Build(Statement& in_statement, const SQLUSMALLINT*, SQLSMALLINT,
                                        const tolva_wstring* in_texts, std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 3, io_parameters);
}

// All six texts go through as they came, catalogs included. AddCatalog is not used, so a null
// catalog gets no filter and SQL_ATTR_METADATA_ID has no effect here.
void CatalogForeignKeysKind::Build(Statement&, const SQLUSMALLINT*, SQLSMALLINT, const tolva_wstring* in_texts,
                                   std::vector<Variant>& io_parameters)
{
    CatalogTaskAddTexts(in_texts, 0, 6, io_parameters);
}

// Gives three parameters, so only texts 0 to 2 are read.
void CatalogPrimaryKeysKind::Build(Statement& in_statement, const SQLUSMALLINT*, SQLSMALLINT,
                                   const tolva_wstring* in_texts, std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 2, io_parameters);
}

void CatalogProcedureColumnsKind::Build(Statement& in_statement, const SQLUSMALLINT*, SQLSMALLINT,
                                        const tolva_wstring* in_texts, std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 3, io_parameters);
}

void CatalogProceduresKind::Build(Statement& in_statement, const SQLUSMALLINT*, SQLSMALLINT,
                                  const tolva_wstring* in_texts, std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 2, io_parameters);
}

// Gives six parameters in the argument order of SQLSpecialColumns: the first number comes before
// the catalog, and the other two follow the names. in_numbers must hold three entries.
void CatalogSpecialColumnsKind::Build(Statement& in_statement, const SQLUSMALLINT* in_numbers, SQLSMALLINT,
                                      const tolva_wstring* in_texts, std::vector<Variant>& io_parameters)
{
    io_parameters.emplace_back(static_cast<tolva_uint16>(in_numbers[0]));
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 2, io_parameters);
    io_parameters.emplace_back(static_cast<tolva_uint16>(in_numbers[1]));
    io_parameters.emplace_back(static_cast<tolva_uint16>(in_numbers[2]));
}

// Gives five parameters. Unlike the special columns, both numbers come after the names, so
// in_numbers needs only two entries.
void CatalogStatisticsKind::Build(Statement& in_statement, const SQLUSMALLINT* in_numbers, SQLSMALLINT,
                                  const tolva_wstring* in_texts, std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 2, io_parameters);
    io_parameters.emplace_back(static_cast<tolva_uint16>(in_numbers[0]));
    io_parameters.emplace_back(static_cast<tolva_uint16>(in_numbers[1]));
}

void CatalogTablePrivilegesKind::Build(Statement& in_statement, const SQLUSMALLINT*, SQLSMALLINT,
                                       const tolva_wstring* in_texts, std::vector<Variant>& io_parameters)
{
    CatalogTaskBuilder::AddCatalog(in_statement, CATALOG_ID, in_texts[0], false, io_parameters);
    CatalogTaskAddTexts(in_texts, 1, 2, io_parameters);
}

// The data type is the only parameter, and the texts and numbers are ignored. It stays signed
// because ODBC type codes can be negative: SQL_BIGINT is -5, which would become 65531 as an
// unsigned 16-bit value.
void CatalogTypeInfoKind::Build(Statement&, const SQLUSMALLINT*, SQLSMALLINT in_dataType, const tolva_wstring*,
                                std::vector<Variant>& io_parameters)
{
    io_parameters.emplace_back(static_cast<tolva_int16>(in_dataType));
}

} // namespace ODBC
} // namespace Tolva
