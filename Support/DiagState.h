// Diagnostic states: one per ODBC diagnostic condition; the state decides the
// SQLSTATE reported and whether the record is a warning or an error.
#pragma once

namespace Tolva {
namespace Support {

// X(name, SQLSTATE), in value order from 0.
#define TOLVA_DIAG_STATES(X)                                                                                \
    X(DIAG_GENERAL_WARNING, "01000")                                                                        \
    X(DIAG_CURSOR_OPER_CONFLICT, "01001")                                                                   \
    X(DIAG_DISCONNECT_ERR, "01002")                                                                         \
    X(DIAG_NULL_VAL_ELIM_IN_SET_FUNC, "01003")                                                              \
    X(DIAG_STR_RIGHT_TRUNC_WARNING, "01004")                                                                \
    X(DIAG_PRIVILEGE_NOT_REVOKED, "01006")                                                                  \
    X(DIAG_PRIVILEGE_NOT_GRANTED, "01007")                                                                  \
    X(DIAG_INVALID_CONN_STR_ATTR, "01S00")                                                                  \
    X(DIAG_ERR_IN_ROW, "01S01")                                                                             \
    X(DIAG_OPT_VAL_CHANGED, "01S02")                                                                        \
    X(DIAG_CANCEL_TREATED_AS_CLOSE, "01S05")                                                                \
    X(DIAG_FETCH_BEFORE_FIRST_ROWSET_RETURNED, "01S06")                                                     \
    X(DIAG_FRACTIONAL_TRUNC, "01S07")                                                                       \
    X(DIAG_ERR_SAVING_FILE_DSN, "01S08")                                                                    \
    X(DIAG_INVALID_KEYWORD, "01S09")                                                                        \
    X(DIAG_WRONG_NUM_PARAMS, "07001")                                                                       \
    X(DIAG_WRONG_COUNT_FIELD, "07002")                                                                      \
    X(DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "07005")                                                             \
    X(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "07006")                                                    \
    X(DIAG_INVALID_DSCPTR_INDEX, "07009")                                                                   \
    X(DIAG_INVALID_DFLT_PARAM, "07S01")                                                                     \
    X(DIAG_CLIENT_CANT_CONNECT, "08001")                                                                    \
    X(DIAG_CONN_NAME_IN_USE, "08002")                                                                       \
    X(DIAG_CONN_DOES_NOT_EXIST, "08003")                                                                    \
    X(DIAG_SERVER_REJECTED_CONN, "08004")                                                                   \
    X(DIAG_CONN_FAILURE_IN_TRANSACTION, "08007")                                                            \
    X(DIAG_COMM_LINK_FAILURE, "08S01")                                                                      \
    X(DIAG_CARDINALITY_VIOLATION_MORE_THAN_ONE_ROW, "21000")                                                \
    X(DIAG_INSERT_VAL_LIST_COL_LIST_MISMATCH, "21S01")                                                      \
    X(DIAG_DEGREE_DERIVED_TABLE_COL_LIST_MISMATCH, "21S02")                                                 \
    X(DIAG_STR_RIGHT_TRUNC_ERR, "22001")                                                                    \
    X(DIAG_INDICATOR_VAR_NOT_SUPPLIED, "22002")                                                             \
    X(DIAG_NUM_VAL_OUT_OF_RANGE, "22003")                                                                   \
    X(DIAG_INVALID_DATETIME_FMAT, "22007")                                                                  \
    X(DIAG_DATETIME_OVERFLOW, "22008")                                                                      \
    X(DIAG_DIV_BY_ZERO, "22012")                                                                            \
    X(DIAG_INTERVAL_OVERFLOW, "22015")                                                                      \
    X(DIAG_INVALID_CHAR_VAL_FOR_CAST, "22018")                                                              \
    X(DIAG_INVALID_ESC_CHAR, "22019")                                                                       \
    X(DIAG_INVALID_ESC_SQNCE, "22025")                                                                      \
    X(DIAG_STR_LEN_MISMATCH, "22026")                                                                       \
    X(DIAG_INTEG_CONSTRAINT_VIOLATION, "23000")                                                             \
    X(DIAG_INVALID_CURSOR_STATE, "24000")                                                                   \
    X(DIAG_INVALID_TRANSACTION_STATE, "25000")                                                              \
    X(DIAG_TRANSACTION_STATE_UNKNOWN, "25S01")                                                              \
    X(DIAG_TRANSACTION_STILL_ACTIVE, "25S02")                                                               \
    X(DIAG_TRANSACTION_ROLLED_BACK, "25S03")                                                                \
    X(DIAG_INVALID_AUTH_SPEC, "28000")                                                                      \
    X(DIAG_INVALID_CURSOR_NAME, "34000")                                                                    \
    X(DIAG_DUPLICATE_CURSOR_NAME, "3C000")                                                                  \
    X(DIAG_INVALID_CATALOG_NAME, "3D000")                                                                   \
    X(DIAG_INVALID_SCHEMA_NAME, "3F000")                                                                    \
    X(DIAG_TRANSACTION_SERIALIZATION_FAILURE, "40001")                                                      \
    X(DIAG_TRANSACTION_INTEG_CONSTRAINT_VIOLATION, "40002")                                                 \
    X(DIAG_STMT_COMPLETION_UNKNOWN, "40003")                                                                \
    X(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, "42000")                                                         \
    X(DIAG_BASE_TABLE_OR_VIEW_EXISTS, "42S01")                                                              \
    X(DIAG_BASE_TABLE_OR_VIEW_MISSING, "42S02")                                                             \
    X(DIAG_INDEX_EXISTS, "42S11")                                                                           \
    X(DIAG_INDEX_MISSING, "42S12")                                                                          \
    X(DIAG_COLUMN_EXISTS, "42S21")                                                                          \
    X(DIAG_COLUMN_MISSING, "42S22")                                                                         \
    X(DIAG_WITH_CHECK_OPTION_VIOLATION, "44000")                                                            \
    X(DIAG_GENERAL_ERROR, "HY000")                                                                          \
    X(DIAG_MEM_ALLOC_ERR, "HY001")                                                                          \
    X(DIAG_INVALID_APP_BUFFER_TYPE, "HY003")                                                                \
    X(DIAG_INVALID_SQL_DATA_TYPE, "HY004")                                                                  \
    X(DIAG_STMT_NOT_PREPARED, "HY007")                                                                      \
    X(DIAG_OPER_CANCELED, "HY008")                                                                          \
    X(DIAG_INVALID_NULL_PTR, "HY009")                                                                       \
    X(DIAG_FUNC_SQNCE_ERR, "HY010")                                                                         \
    X(DIAG_ATTR_CANT_BE_SET, "HY011")                                                                       \
    X(DIAG_INVALID_TRANSACTION_OPCODE, "HY012")                                                             \
    X(DIAG_MEM_MGMT_ERR, "HY013")                                                                           \
    X(DIAG_TOO_MANY_HANDLES, "HY014")                                                                       \
    X(DIAG_NO_CURSOR_NAME, "HY015")                                                                         \
    X(DIAG_CANT_MODIFY_ROW_DSCPTR, "HY016")                                                                 \
    X(DIAG_INVALID_USE_AUTO_DSCPTR_HANDLE, "HY017")                                                         \
    X(DIAG_SERVER_DECLINED_CANCEL, "HY018")                                                                 \
    X(DIAG_NON_CHAR_NON_BINARY_SENT_IN_PIECES, "HY019")                                                     \
    X(DIAG_NULL_CONCAT, "HY020")                                                                            \
    X(DIAG_INCONSISTENT_DSCPTR_INFO, "HY021")                                                               \
    X(DIAG_INVALID_ATTR_VAL, "HY024")                                                                       \
    X(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "HY090")                                                           \
    X(DIAG_INVALID_DSCPTR_FIELD_IDENT, "HY091")                                                             \
    X(DIAG_INVALID_ATTR_OPT_IDENT, "HY092")                                                                 \
    X(DIAG_FUNC_TYPE_OUT_OF_RANGE, "HY095")                                                                 \
    X(DIAG_INVALID_INFO_TYPE, "HY096")                                                                      \
    X(DIAG_COL_TYPE_OUT_OF_RANGE, "HY097")                                                                  \
    X(DIAG_SCOPE_TYPE_OUT_OF_RANGE, "HY098")                                                                \
    X(DIAG_NULLABLE_TYPE_OUT_OF_RANGE, "HY099")                                                             \
    X(DIAG_UNIQUENESS_OPT_OUT_OF_RANGE, "HY100")                                                            \
    X(DIAG_ACCURACY_OPT_OUT_OF_RANGE, "HY101")                                                              \
    X(DIAG_INVALID_RETRIEVAL_CODE, "HY103")                                                                 \
    X(DIAG_INVALID_PRECISION_OR_SCALE, "HY104")                                                             \
    X(DIAG_INVALID_PARAM_TYPE, "HY105")                                                                     \
    X(DIAG_FETCH_TYPE_OUT_OF_RANGE, "HY106")                                                                \
    X(DIAG_ROW_VAL_OUT_OF_RANGE, "HY107")                                                                   \
    X(DIAG_INVALID_CURSOR_POS, "HY109")                                                                     \
    X(DIAG_INVALID_DRVR_COMPLETION, "HY110")                                                                \
    X(DIAG_INVALID_BOOKMARK_VALUE, "HY111")                                                                 \
    X(DIAG_OPTL_FEAT_NOT_IMPLD, "HYC00")                                                                    \
    X(DIAG_TIMEOUT_EXPIRED, "HYT00")                                                                        \
    X(DIAG_CONN_TIMEOUT_EXPIRED, "HYT01")                                                                   \
    X(DIAG_NO_DSN_OR_DRVR_AND_DIALOG_PROHIBITED, "IM007")                                                   \
    X(DIAG_DIALOG_FAILED, "IM008")                                                                          \
    X(DIAG_CANT_LOAD_TRANS_DLL, "IM009")

// Turns the list above into consecutive numbers and sorts them into warnings and errors by
// position alone. The macro list supplies the names in order, the range constants mark where
// warnings end and errors begin, and IsWarningState compares a state with those marks. Everything
// here therefore depends on the order of the list: a new state belongs inside the block of its own
// kind. The assertions stop the build when the count or the boundaries move, so the constants and
// the expected numbers have to be changed together with the list.
enum DiagState : int
{
    // Lies outside the range of real states, so it can mark the lack of one, and it must not be
    // used as an array index. It also sets the start of the numbering: an enumerator without a
    // value is one more than its predecessor, so the first name of the list becomes 0. Another
    // value here would shift every state after it and break the assertions below.
    DIAG_INVALID = -1,
#define TOLVA_DIAG_STATE_ENUMERATOR(name, sqlState) name,
    // The helper keeps the name and drops the SQLSTATE, so the expansion reads
    // "DIAG_GENERAL_WARNING, DIAG_CURSOR_OPER_CONFLICT," and so on. The comma after each name lets
    // DIAG_STATE_COUNT follow directly and take the number of entries as its value. Numbering
    // starts at 0, so the fifth entry, DIAG_STR_RIGHT_TRUNC_WARNING, is 4. Expanding the same list
    // with a helper that keeps the second argument gives the SQLSTATE strings in the same order,
    // so that a table built that way can be indexed by state.
    TOLVA_DIAG_STATES(TOLVA_DIAG_STATE_ENUMERATOR)
#undef TOLVA_DIAG_STATE_ENUMERATOR
    DIAG_STATE_COUNT,
    // The explicit value matters: without it this name would continue from DIAG_STATE_COUNT and
    // become 108. It is a second name for DIAG_GENERAL_WARNING, not a further state, so a switch
    // cannot have a case for both.
    DIAG_MIN = 0,
    // Derived from the count, 107 - 1 = 106, so it follows the list when entries are added or
    // removed. It shares its value with the last entry. The states have no gaps, so a loop from
    // DIAG_MIN up to and including DIAG_MAX meets each one once, while an array with one element
    // per state needs DIAG_STATE_COUNT elements.
    DIAG_MAX = DIAG_STATE_COUNT - 1
};

// Warnings (SQLSTATE class "01") come first, errors after them.
const DiagState FIRST_WARNING = DIAG_GENERAL_WARNING;
// Has to name the last entry of class "01" in the list. A warning added behind
// DIAG_INVALID_KEYWORD would be classed as an error until this constant is moved to it. One
// inserted further up needs no new name here, but it raises this value from 14 to 15, and the
// assertion below then asks for the new number.
const DiagState LAST_WARNING = DIAG_INVALID_KEYWORD;
// Has to be the entry directly behind LAST_WARNING, so that no state falls between the two ranges.
// An error added in front of DIAG_WRONG_NUM_PARAMS must take its place here.
const DiagState FIRST_ERROR = DIAG_WRONG_NUM_PARAMS;
// Named by hand, unlike DIAG_MAX, which is computed. An error appended to the list raises DIAG_MAX
// to 107 while this stays at 106, and the mismatch stops the build until the new last entry is
// named here.
const DiagState LAST_ERROR = DIAG_CANT_LOAD_TRANS_DLL;

// Catches an entry added or dropped by accident. An insertion in the middle raises every later
// state by one, so code that stores or exchanges the plain numbers is affected even when the names
// still compile. Two entries that trade places leave the count as it is and pass this check.
static_assert(106 == DIAG_MAX, "107 diagnostic states");
// Catches what the count alone misses. If one warning is removed and one error added, there are
// still 107 states, but LAST_WARNING drops to 13 and the build stops here. The second part keeps
// the ranges adjacent, 14 + 1 = 15, and the third makes the errors reach the end of the list. The
// SQLSTATE strings are not compared, so an entry of another class placed among the first fifteen
// would have to be noticed by eye.
static_assert((14 == LAST_WARNING) && (LAST_WARNING + 1 == FIRST_ERROR) && (DIAG_MAX == LAST_ERROR),
              "warnings 0 to 14, errors 15 to 106");

// Decides by position and never looks at the SQLSTATE. DIAG_INVALID_KEYWORD (14) gives true and
// DIAG_WRONG_NUM_PARAMS (15) gives false. False does not prove that the state is an error, since
// DIAG_INVALID and DIAG_STATE_COUNT give false too; a caller that may hold one of those has to
// test for it separately. Being inline, the definition can be included in several source files.
inline bool IsWarningState(DiagState in_state)
{
    // Both ends belong to the range. The lower test is needed although warnings start at 0,
    // because DIAG_INVALID is -1 and would pass the upper test alone.
    return (FIRST_WARNING <= in_state) && (LAST_WARNING >= in_state);
}

} // namespace Support
} // namespace Tolva
