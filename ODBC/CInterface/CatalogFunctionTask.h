// The catalog functions as tasks on the statement: the text arguments are
// cached as the task's own wide strings before the call runs (so that an
// asynchronous call never reads the application's buffers again), turned
// with the numeric arguments into the ordered catalog parameters and handed
// to the connection. One template serves every function; its kind says
// which arguments it has and how they become parameters.
#pragma once

#include "ODBC/CInterface/ODBCTask.h"
#include "ODBC/Driver/AsyncConfig.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/Variant.h"

#include <type_traits>
#include <vector>

namespace Tolva {
namespace ODBC {

// The arguments of one catalog call in the order of the ODBC signature.
template <bool W>
struct CatalogTaskArguments
{
    // W picks the ODBC character type, so the narrow and the wide entry points share this one
    // layout.
    typedef typename std::conditional<W, SQLWCHAR, SQLCHAR>::type Char;

    // Six is the largest TEXT_COUNT, that of the foreign keys kind. Kinds with fewer texts fill
    // the front entries, and the rest are not read when the texts are cached.
    Char* m_texts[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The length at an index belongs to the text at the same index.
    SQLSMALLINT m_lengths[6] = {0, 0, 0, 0, 0, 0};
    // Build gets these as a bare pointer without a count, so each kind must know which entries its
    // function fills.
    SQLUSMALLINT m_numbers[3] = {0, 0, 0};
    SQLSMALLINT m_dataType = 0;
};

// The cached text arguments, one per text argument.
struct CatalogTaskCache
{
    // Indexed like CatalogTaskArguments::m_texts. Entries from TEXT_COUNT upwards stay as
    // default-constructed strings.
    tolva_wstring m_texts[6];
};

// How one kind of catalog call builds its parameters.
class CatalogTaskBuilder
{
public:
    // The catalog through the null-catalog rule; the others unchanged.
    static void AddCatalog(Statement& in_statement, CatalogFunctionId in_id, const tolva_wstring& in_catalog,
                           bool in_asPattern, std::vector<Variant>& io_parameters);
    // SQLTables: a null catalog is a pattern unless the application is ODBC 2.
    static bool IsTablesCatalogPattern(Statement& in_statement, const tolva_wstring& in_catalog);
};

// There are two ways in. DoSynchronously caches and runs in one go, while the constructor caches
// and RunStep runs later on a pool thread. Both end in Run, so a catalog call behaves alike either
// way. W matters only while the texts are converted; K supplies the constants and Build.
template <bool W, typename K>
class CatalogFunctionTask : public ODBCTask<Statement, CatalogFunctionTask<W, K>>
{
public:
    // DoTask reads these two names from the task class, so they are part of its contract.
    typedef Statement HandleType;
    typedef CatalogTaskArguments<W> TaskParameters;
    typedef CatalogTaskCache CachedParameters;

    // DoTask compares this with the id of the pending task. It does not depend on W, so a call
    // started through the narrow form can be collected through the wide one and the reverse.
    static const tolva_uint16 FUNCTION_ID = K::FUNCTION_ID;
    static constexpr const char* CLASS_NAME = K::CLASS_NAME;
    // With false, CollectTaskResult returns the stored code and never casts the pending task to
    // this class. That matters because the pending task may have been created with the other value
    // of W.
    static const bool HAS_RESULTS = false;
    // This is only half of the decision: ShouldRunAsynchronously also asks the handle whether its
    // asynchronous mode is on.
    static bool IsAsyncAllowed() { return AsyncConfig::IsAsyncAllowed(K::ASYNC_SLOT); }

    // Caching runs in the caller's thread, before the task is queued.
    CatalogFunctionTask(Statement& in_statement, const TaskParameters& in_parameters)
        : ODBCTask<Statement, CatalogFunctionTask<W, K>>(in_statement), m_parameters(in_parameters)
    {
        // m_parameters still holds the application's text pointers afterwards. Code that runs
        // later may take only the numbers and the data type from it, and the texts from m_cached.
        CacheParameters(m_parameters, in_statement.GetParentConnection()->GetAppCharEncoding(), m_cached);
    }

    // Static, because the synchronous path needs it without a task object.
    static void CacheParameters(const TaskParameters& in_parameters, EncodingType in_encoding,
                                CachedParameters& io_cached)
    {
        IODBCStringConverter* converter = Platform::GetPlatform()->GetODBCStringConverter();
        // The bound comes from the kind: 3 for primary keys reads entries 0 to 2, and 0 for type
        // information skips the loop altogether.
        for (int i = 0; i < K::TEXT_COUNT; ++i)
        {
            const tolva_byte* text = reinterpret_cast<const tolva_byte*>(in_parameters.m_texts[i]);
            // Decided at compile time, since the two conversions take different arguments. Only
            // the narrow one needs the application's encoding.
            if constexpr (W)
            {
                converter->ConvertSQLWCHARCharsToWString(text, in_parameters.m_lengths[i], false, io_cached.m_texts[i],
                                                         false);
            }
            else
            {
                converter->ConvertSQLCHARCharsToWString(text, in_encoding, in_parameters.m_lengths[i], false,
                                                        io_cached.m_texts[i]);
            }
        }
        // Index 3 is the fourth text of SQLTables, the table type list. The tables kind alone sets
        // the flag, so other kinds, and the narrow form, compile without this step.
        if constexpr (W && K::SHRINK_TABLE_TYPES)
        {
            // A null list is left null, so Build can still tell it from an empty one.
            if (!io_cached.m_texts[3].IsNull())
            {
                io_cached.m_texts[3].ShrinkToNullChar(0);
            }
        }
    }

    static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // Lives on the stack until Run returns, which is long enough because nothing here outlasts
        // the call.
        CachedParameters cached;
        CacheParameters(in_parameters, in_statement.GetParentConnection()->GetAppCharEncoding(), cached);
        return Run(in_statement, in_parameters, cached);
    }

    // ODBCTask::Run calls this and turns whatever it throws into a diagnostic record, so nothing
    // is caught here. The explicit this is needed because m_handle belongs to a base class that
    // depends on template parameters.
    SQLRETURN RunStep() { return Run(this->m_handle, m_parameters, m_cached); }

private:
    static SQLRETURN Run(Statement& in_statement, const TaskParameters& in_parameters, const CachedParameters& in_cached)
    {
        std::vector<Variant> parameters;
        // Only reserves room so that appending need not reallocate. The number of parameters
        // handed over is whatever Build appends.
        parameters.reserve(K::PARAMETER_COUNT);
        // Reads in_parameters for its numbers and data type only; the text pointers in it may be
        // stale on a pool thread.
        K::Build(in_statement, in_parameters.m_numbers, in_parameters.m_dataType, in_cached.m_texts, parameters);
        return in_statement.GetParentConnection()->ExecuteCatalogFunction(&in_statement, K::CATALOG_ID, parameters);
    }

    // A copy, because the caller's structure may be gone when the pool thread runs.
    TaskParameters m_parameters;
    CachedParameters m_cached;
};

// The kinds: their function, their async slot, their catalog id, how many
// text arguments they have and how the parameters are built.
#define TOLVA_CATALOG_KIND(Name, Id, Class, SlotName, Catalog, Texts, Parameters, Shrink)                     \
    struct Name                                                                                             \
    {                                                                                                       \
        static const tolva_uint16 FUNCTION_ID = Id;                                                         \
        static constexpr const char* CLASS_NAME = Class;                                                    \
        static const AsyncConfig::Slot ASYNC_SLOT = AsyncConfig::SlotName;                                  \
        static const CatalogFunctionId CATALOG_ID = Catalog;                                                \
        static const int TEXT_COUNT = Texts;                                                                \
        static const int PARAMETER_COUNT = Parameters;                                                      \
        static const bool SHRINK_TABLE_TYPES = Shrink;                                                      \
        static void Build(Statement& in_statement, const SQLUSMALLINT* in_numbers, SQLSMALLINT in_dataType, \
                          const tolva_wstring* in_texts, std::vector<Variant>& io_parameters);              \
    };

// The last two numbers are the text count and the parameter count, and their difference is the
// share of the numeric arguments: special columns have 6 - 3 = 3, statistics 5 - 3 = 2 and type
// information 1 - 0 = 1. A text count above 6 would overrun the arrays of the arguments and the
// cache.
TOLVA_CATALOG_KIND(CatalogTablesKind, SQL_API_SQLTABLES, "SQLTablesTask", SQL_TABLES_SLOT, CATALOG_TABLES, 4, 4, true)
TOLVA_CATALOG_KIND(CatalogColumnsKind, SQL_API_SQLCOLUMNS, "SQLColumnsTask", SQL_COLUMNS_SLOT, CATALOG_COLUMNS, 4, 4,
                   false)
TOLVA_CATALOG_KIND(CatalogColumnPrivilegesKind, SQL_API_SQLCOLUMNPRIVILEGES, "SQLColumnPrivilegesTask",
                   SQL_COLUMN_PRIVILEGES_SLOT, CATALOG_COLUMN_PRIVILEGES, 4, 4, false)
TOLVA_CATALOG_KIND(CatalogForeignKeysKind, SQL_API_SQLFOREIGNKEYS, "SQLForeignKeysTask", SQL_FOREIGN_KEYS_SLOT,
                   CATALOG_FOREIGN_KEYS, 6, 6, false)
TOLVA_CATALOG_KIND(CatalogPrimaryKeysKind, SQL_API_SQLPRIMARYKEYS, "SQLPrimaryKeysTask", SQL_PRIMARY_KEYS_SLOT,
                   CATALOG_PRIMARY_KEYS, 3, 3, false)
TOLVA_CATALOG_KIND(CatalogProcedureColumnsKind, SQL_API_SQLPROCEDURECOLUMNS, "SQLProcedureColumnsTask",
                   SQL_PROCEDURE_COLUMNS_SLOT, CATALOG_PROCEDURE_COLUMNS, 4, 4, false)
TOLVA_CATALOG_KIND(CatalogProceduresKind, SQL_API_SQLPROCEDURES, "SQLProceduresTask", SQL_PROCEDURES_SLOT,
                   CATALOG_PROCEDURES, 3, 3, false)
TOLVA_CATALOG_KIND(CatalogSpecialColumnsKind, SQL_API_SQLSPECIALCOLUMNS, "SQLSpecialColumnsTask",
                   SQL_SPECIAL_COLUMNS_SLOT, CATALOG_SPECIAL_COLUMNS, 3, 6, false)
TOLVA_CATALOG_KIND(CatalogStatisticsKind, SQL_API_SQLSTATISTICS, "SQLStatisticsTask", SQL_STATISTICS_SLOT,
                   CATALOG_STATISTICS, 3, 5, false)
TOLVA_CATALOG_KIND(CatalogTablePrivilegesKind, SQL_API_SQLTABLEPRIVILEGES, "SQLTablePrivilegesTask",
                   SQL_TABLE_PRIVILEGES_SLOT, CATALOG_TABLE_PRIVILEGES, 3, 3, false)
TOLVA_CATALOG_KIND(CatalogTypeInfoKind, SQL_API_SQLGETTYPEINFO, "SQLGetTypeInfoTask", SQL_GET_TYPE_INFO_SLOT,
                   CATALOG_GET_TYPE_INFO, 0, 1, false)

#undef TOLVA_CATALOG_KIND

template <bool W>
using SQLTablesTask = CatalogFunctionTask<W, CatalogTablesKind>;
// The aliases leave W open, so an exported function names the kind and picks its character type.
// Type information has no texts and therefore needs just one form.
template <bool W>
using SQLColumnsTask = CatalogFunctionTask<W, CatalogColumnsKind>;
template <bool W>
using SQLColumnPrivilegesTask = CatalogFunctionTask<W, CatalogColumnPrivilegesKind>;
template <bool W>
using SQLForeignKeysTask = CatalogFunctionTask<W, CatalogForeignKeysKind>;
template <bool W>
using SQLPrimaryKeysTask = CatalogFunctionTask<W, CatalogPrimaryKeysKind>;
template <bool W>
using SQLProcedureColumnsTask = CatalogFunctionTask<W, CatalogProcedureColumnsKind>;
template <bool W>
using SQLProceduresTask = CatalogFunctionTask<W, CatalogProceduresKind>;
template <bool W>
using SQLSpecialColumnsTask = CatalogFunctionTask<W, CatalogSpecialColumnsKind>;
template <bool W>
using SQLStatisticsTask = CatalogFunctionTask<W, CatalogStatisticsKind>;
template <bool W>
using SQLTablePrivilegesTask = CatalogFunctionTask<W, CatalogTablePrivilegesKind>;
using SQLGetTypeInfoTask = CatalogFunctionTask<false, CatalogTypeInfoKind>;

} // namespace ODBC
} // namespace Tolva
