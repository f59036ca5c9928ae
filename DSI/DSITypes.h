// The enumerations and maps of the data store interface contract, shared by
// the ODBC layer, the engine and the data store. Inside Tolva::DSI the
// support layer's names are visible unqualified.
#pragma once

#include "Support/ConnectionSetting.h"
#include "Support/PlatformAbstraction/Threading/ThreadEventID.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"
#include "Support/Variant.h"

#include <map>

namespace Tolva {
namespace DSI {

using namespace Tolva::Support;

enum ResultType
{
    ROW_COUNT = 0,
    RESULT_SET = 1
};

enum DSICursorType
{
    DSI_FORWARD_ONLY = 0
};

enum DSIDirection
{
    DSI_DIR_INVALID = -1,
    DSI_DIR_FIRST = 0,
    DSI_DIR_LAST = 1,
    DSI_DIR_NEXT = 2,
    DSI_DIR_PRIOR = 3,
    DSI_DIR_ABSOLUTE = 4,
    DSI_DIR_BOOKMARK = 5,
    DSI_DIR_RELATIVE = 6,
    DSI_DIR_MIN = DSI_DIR_FIRST,
    DSI_DIR_MAX = DSI_DIR_RELATIVE
};

enum DSIParamSetStatus
{
    DSI_PARAMSET_SUCCESS = 0,
    DSI_PARAMSET_SUCCESS_WITH_INFO = 1,
    DSI_PARAMSET_UNUSED = 2,
    DSI_PARAMSET_DIAG_UNAVAILABLE = 3,
    DSI_PARAMSET_ERROR = 4
};

enum DSIParameterType
{
    DSI_PARAM_INPUT = 1,
    DSI_PARAM_INPUT_OUTPUT = 2,
    DSI_PARAM_OUTPUT = 4,
    DSI_PARAM_RETURN_VALUE = 5
};

enum PromptType
{
    PROMPT_OPTIONAL_AND_REQUIRED = 0,
    PROMPT_REQUIRED = 1
};

enum DefaultConnStrBehaviour
{
    CONN_LOCALE = 0,
    CONN_QUERY_TIMEOUT = 1
};

enum DSIMetadataTableID
{
    DSI_TABLES_METADATA = 0,
    DSI_CATALOGONLY_METADATA = 1,
    DSI_SCHEMAONLY_METADATA = 2,
    DSI_TABLETYPEONLY_METADATA = 3,
    DSI_TABLE_PRIVILEGES_METADATA = 4,
    DSI_COLUMNS_METADATA = 5,
    DSI_COLUMN_PRIVILEGES_METADATA = 6,
    DSI_FOREIGN_KEYS_METADATA = 7,
    DSI_PRIMARY_KEYS_METADATA = 8,
    DSI_SPECIAL_COLUMNS_METADATA = 9,
    DSI_STATISTICS_METADATA = 10,
    DSI_PROCEDURES_METADATA = 11,
    DSI_PROCEDURES_COLUMNS_METADATA = 12,
    DSI_TYPE_INFO_METADATA = 13,
    DSI_CATALOGSCHEMAONLY_METADATA = 14,
    DSI_FUNCTIONS_JDBC4_METADATA = 15,
    DSI_FUNCTION_COLUMNS_JDBC4_METADATA = 16,
    DSI_PSEUDO_COLUMNS_JDBC41_METADATA = 17,
    DSI_JDBC_ATTRIBUTES_METADATA = 18,
    DSI_JDBC_SUPERTABLES_METADATA = 19,
    DSI_JDBC_SUPERTYPES_METADATA = 20,
    DSI_JDBC_UDT_METADATA = 21
};

// What a result column says about itself.
enum DSINullable
{
    DSI_NO_NULLS = 0,
    DSI_NULLABLE = 1,
    DSI_NULLABLE_UNKNOWN = 2
};

enum DSIColumnSearchable
{
    DSI_PRED_NONE = 0,
    DSI_PRED_CHAR = 1,
    DSI_PRED_BASIC = 2,
    DSI_SEARCHABLE = 3
};

enum DSIColumnUpdatable
{
    DSI_READ_ONLY = 0,
    DSI_WRITE = 1,
    DSI_READWRITE_UNKNOWN = 2
};

enum DSICollatingCoercibility
{
    DSI_COLLATING_COERCIBLE = 0,
    DSI_COLLATING_EXPLICIT = 1,
    DSI_COLLATING_IMPLICIT = 2,
    DSI_COLLATING_NONE = 3
};

// The driver's callback for thread and ODBC-function events.
typedef Support::EventHandler DSIEventHandler;

// Setting names compare without regard to case.
typedef std::map<tolva_wstring, Variant, tolva_wstring::CaseInsensitiveComparator> DSIConnSettingRequestMap;
// Owns its settings.
typedef std::map<tolva_wstring, ConnectionSetting*, tolva_wstring::CaseInsensitiveComparator>
    DSIConnSettingResponseMap;
typedef std::map<DefaultConnStrBehaviour, tolva_wstring> DefaultConnStrBehaviourMap;

} // namespace DSI
} // namespace Tolva
