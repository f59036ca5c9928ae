// The advanced options of a data source: fetch size, SQL type mapping,
// pass-down and write switches, the schema-map source and sampling; opens
// the writeback options.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <windows.h>

namespace Tolva {
namespace DocODBC {

class MDDSNConfiguration;

class MDAdvancedDialog
{
public:
    // The metadata rows: the schema map from the database or a local file.
    enum MetadataRow
    {
        METADATA_DATABASE = 0,
        METADATA_LOCAL_FILE = 1
    };
    // The sampling rows; the row's text is the stored value.
    static const char* const SAMPLING_ROWS[3];
    static const int SAMPLING_RANDOM_ROW = 2;

    struct Form
    {
        bool m_doubleBuffer = false;
        Support::tolva_wstring m_batchSize;
        bool m_wideVarchar = false;
        Support::tolva_wstring m_stringColumnSize;
        bool m_longVarbinary = false;
        Support::tolva_wstring m_binaryColumnSize;
        bool m_jsonColumn = false;
        Support::tolva_wstring m_jsonColumnSize;
        bool m_passdown = false;
        bool m_mixedTypeFilter = false;
        bool m_omitColumns = false;
        bool m_omitNullColumnsOnUpdate = false;
        bool m_bypassDocumentValidation = false;
        bool m_tempTableCompression = false;
        int m_metadataRow = METADATA_DATABASE;
        Support::tolva_wstring m_localMetadataFile;
        int m_samplingRow = 0;
        Support::tolva_wstring m_samplingLimit;
        Support::tolva_wstring m_samplingStepSize;
    };
    struct ControlStates
    {
        // The local file and its Browse button.
        bool m_localFile = false;
        bool m_samplingStep = false;
        bool m_ok = false;
    };

    // Modal over in_parent; true when it ended with OK.
    static bool Show(HWND in_parent, MDDSNConfiguration* io_configuration);

    // Empty sizes and sampling values show their defaults; the fetch size
    // falls back on RowsFetchedPerBlock; a sampling method no row has
    // shows the first row.
    static Form LoadForm(const MDDSNConfiguration& in_configuration);
    static ControlStates ComputeControlStates(const Form& in_form);
    static void StoreForm(const Form& in_form, MDDSNConfiguration& io_configuration);

private:
    MDAdvancedDialog() = delete;

    static INT_PTR CALLBACK ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam);
    static void Initialize(HWND in_dialog, LPARAM in_configuration);
    static INT_PTR Command(HWND in_dialog, int in_control, int in_notification);
    static void LoadConfigToTextBox(HWND in_dialog, const Form& in_form);
    static Form ReadForm(HWND in_dialog);
    static void UpdateControls(HWND in_dialog);
    static void SaveSettings(HWND in_dialog);
};

} // namespace DocODBC
} // namespace Tolva
