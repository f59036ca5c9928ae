// Where the code raises message keys, and where their texts live. The key
// walk reads the source folders below and applies the rules to every file;
// each key it finds must have a text in its component's message file.
//
// To extend it: a layer that raises keys under a component of its own adds
// the component's macro and file; a folder whose keys default to one
// component adds itself to the folders; a new shape of throw site (a helper
// that takes the key) adds a rule. Every rule must keep finding a key.
#pragma once

namespace MessageKeySites {

struct ComponentFile
{
    int m_component;
    const char* m_file;
};

// The files the message manager maps the components to; the data store
// registers the last three.
const ComponentFile COMPONENT_FILES[] = {
    {1, "ODBCMessages"},       {2, "ODBCMessages"},  {3, "ODBCMessages"},
    {4, "VAZAziruzMessages"},  {110, "DSMessages"},  {19780, "MDMessages"},
    {5067603, "SchemaMapMessages"},
};

struct ComponentMacro
{
    const char* m_name;
    int m_component;
};

// The names throw sites give component ids.
const ComponentMacro COMPONENT_MACROS[] = {
    {"ODBC_ERROR", 1},
    {"DSI_ERROR", 2},
    {"SUPPORT_ERROR", 3},
    {"SQL_ENGINE_ERROR", 4},
    {"DS_ERROR", 110},
    {"MD_ERROR", 19780},
};

struct SourceFolder
{
    const char* m_folder;
    // The component of keys whose throw site does not name one.
    int m_component;
};

// Top-level folders of the source tree; their tests/ folders are skipped.
const SourceFolder SOURCE_FOLDERS[] = {
    {"tools", 3},         {"Support", 3},     {"DSI", 2},           {"ODBC", 1},
    {"VAZAziruz", 4},     {"DriverSupport", 110}, {"DataStore", 19780}, {"SchemaMap", 5067603},
    {"LiveConnection", 19780},
};

enum ComponentFrom
{
    // m_component is the id.
    FIXED_COMPONENT,
    // Capture group m_component holds a macro of COMPONENT_MACROS.
    MACRO_IN_GROUP,
    // The folder's component.
    FOLDER_COMPONENT,
    // Both m_component and the folder's component.
    FIXED_AND_FOLDER_COMPONENT
};

struct KeySiteRule
{
    const char* m_name;
    // Skips files without it, for speed.
    const char* m_hint;
    // ECMAScript over the file with all white space folded into single
    // blanks; @COMPONENTS@ stands for the alternation of the macro names.
    const char* m_pattern;
    ComponentFrom m_componentFrom;
    int m_component;
    int m_keyGroup;
};

// A literal key, maybe wide, maybe wrapped in tolva_wstring(...) and maybe
// written as adjacent literals.
#define MESSAGE_KEY_LITERAL R"re((?:tolva_wstring\s*\(\s*)?L?"((?:[^"\\]|" ")+)")re"

// Earlier rules win where two find the same literal.
const KeySiteRule KEY_SITE_RULES[] = {
    {"attribute extraction errors", "ThrowExtractError", R"re(\bThrowExtractError\s*\(\s*"([^"\\]+)")re", FIXED_COMPONENT,
     1, 1},
    {"component then key", "_ERROR", R"re(\b(@COMPONENTS@)\s*,\s*)re" MESSAGE_KEY_LITERAL, MACRO_IN_GROUP, 1, 2},
    {"key then component", "_ERROR", R"re("([^"\\]+)"\s*,\s*(@COMPONENTS@)\b)re", MACRO_IN_GROUP, 2, 1},
    {"support error table", "TL_ERR_", R"re(\bX\s*\(\s*TL_ERR_\w+\s*,\s*DIAG_\w+\s*,\s*"([^"\\]+)"\s*\))re",
     FIXED_COMPONENT, 3, 1},
    {"exception built from its key", "Exception", R"re(\b\w*Exception\s*\(\s*)re" MESSAGE_KEY_LITERAL, FOLDER_COMPONENT, 0,
     1},
    {"exception built from a state and its key", "Exception",
     R"re(\b\w*Exception\s*\(\s*DIAG_\w+\s*,\s*)re" MESSAGE_KEY_LITERAL, FOLDER_COMPONENT, 0, 1},
    {"throw helpers taking the key", "Throw",
     R"re(\b(?:ThrowKey|ThrowWithParams|ThrowWithText)\s*(?:<[^<>()]*>)?\s*\(\s*"([^"\\]+)")re", FOLDER_COMPONENT, 0, 1},
    {"throw helpers taking a state and the key", "Key(",
     R"re(\bThrow\w*Key\s*\(\s*(?:DIAG_\w+\s*,\s*)?"([^"\\]+)")re", FOLDER_COMPONENT, 0, 1},
    {"user-agent character errors", "UserAgent",
     R"re(\b(?:ThrowUserAgentCharacter|CheckUserAgentToken)\s*\(\s*"([^"\\]+)")re", FOLDER_COMPONENT, 0, 1},
    {"named key constants", "ey(", R"re(\bs_\w*[Kk]ey\s*\(\s*"([^"\\]+)")re", FOLDER_COMPONENT, 0, 1},
    {"engine error table", "SE_ERR_", R"re(\bX\s*\(\s*SE_ERR_\w+\s*,\s*DIAG_\w+\s*,\s*"([^"\\]+)"\s*\))re",
     FIXED_COMPONENT, 4, 1},
    // The engine's invalid-argument exception reports these keys under the
    // support component or the engine's, by the form of its parameters.
    {"support key constants", "TL_EK_", R"re(\bTL_EK_\w+\s*\(\s*L?"([^"\\]+)"\s*\))re", FIXED_AND_FOLDER_COMPONENT,
     3, 1},
    {"engine key constants", "SE_EK_", R"re(\bSE_EK_\w+\s*\(\s*L?"([^"\\]+)"\s*\))re", FOLDER_COMPONENT, 0, 1},
    {"algebraic tree key constants", "AE_EK_", R"re(\bAE_EK_\w+\s*\(\s*L?"([^"\\]+)"\s*\))re", FOLDER_COMPONENT, 0,
     1},
    // The grammar's error keys; the parser looks their texts up in the
    // engine's component for the first parameter of its parse failure. The
    // generated parser's own keys ("syntax error", "memory exhausted") have
    // no texts and read as they are.
    {"grammar error keys", "Failure(", R"re(\bFailure\s*\(\s*"([^"\\]+)")re", FIXED_COMPONENT, 4, 1},
    {"parser error messages", "SetErrorMessageAndPosition",
     R"re(\bSetErrorMessageAndPosition\s*\(\s*)re" MESSAGE_KEY_LITERAL, FIXED_COMPONENT, 4, 1},
    {"grammar error key constants", "ERROR_KEY", R"re(\b\w*ERROR_KEY\s*=\s*L?"([^"\\]+)")re", FIXED_COMPONENT, 4,
     1},
};

#undef MESSAGE_KEY_LITERAL

} // namespace MessageKeySites
