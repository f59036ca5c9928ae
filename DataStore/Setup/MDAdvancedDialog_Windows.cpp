// The advanced options dialog of a data source.
#include "DataStore/Setup/MDAdvancedDialog.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DataStore/Setup/MDDialogSettings.h"
#include "DataStore/Setup/MDWritebackDialog.h"
#include "DataStore/Setup/SetupResources.h"

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSDialogUtils;
using Support::tolva_wstring;

// Carries the advanced options between the configuration and the dialog's controls by way of a
// plain Form. LoadForm fills the form, Initialize shows it, and OK reads the controls into a new
// form that StoreForm writes back. In between, UpdateControls rereads the whole dialog to decide
// what is enabled, so no form is kept between messages. Two tables pair controls with form fields
// and serve both showing and reading. Combo boxes are handled by row number, so the names here
// must keep their order, with "Random" at SAMPLING_RANDOM_ROW.
const char* const MDAdvancedDialog::SAMPLING_ROWS[3] = {"Forward", "Backward", "Random"};

namespace {

const char ADVANCED_DIALOG_CLASS[] = "MDAdvancedDialog";
// Pairs of label and pattern, each ended by a null character. The list itself must end with two
// nulls: the last one written here and the one the compiler adds to the literal.
const wchar_t JSON_FILTER[] = L"JSON (.json)\0*.json\0ALL FILES (*.*)\0*.*\0";

// Only an empty value is replaced; a text such as "0" is shown as it is stored.
tolva_wstring AdvancedOrDefault(const tolva_wstring& in_value, const char* in_default)
{
    return in_value.IsEmpty() ? tolva_wstring(in_default) : in_value;
}

// The edits and the form's field of each.
struct AdvancedEdit
{
    int m_control;
    tolva_wstring MDAdvancedDialog::Form::*m_field;
};
// LoadConfigToTextBox and ReadForm both walk this table, so an edit added here is shown and read
// back with no further code. LoadForm and StoreForm name their fields one by one and need their
// own line for it.
const AdvancedEdit ADVANCED_EDITS[] = {
    {IDC_ADV_BATCH_SIZE, &MDAdvancedDialog::Form::m_batchSize},
    {IDC_ADV_LOCAL_FILE, &MDAdvancedDialog::Form::m_localMetadataFile},
    {IDC_ADV_SAMPLING_COUNT, &MDAdvancedDialog::Form::m_samplingLimit},
    {IDC_ADV_SAMPLING_STEP, &MDAdvancedDialog::Form::m_samplingStepSize},
    {IDC_ADV_STRING_SIZE, &MDAdvancedDialog::Form::m_stringColumnSize},
    {IDC_ADV_JSON_SIZE, &MDAdvancedDialog::Form::m_jsonColumnSize},
    {IDC_ADV_BINARY_SIZE, &MDAdvancedDialog::Form::m_binaryColumnSize},
};

// The check boxes and the form's field of each.
struct AdvancedCheck
{
    int m_control;
    bool MDAdvancedDialog::Form::*m_field;
};
// Used like the edits' table, by Initialize for showing and by ReadForm for reading. A Form flag
// without an entry here would be stored as false on OK, whatever was loaded.
const AdvancedCheck ADVANCED_CHECKS[] = {
    {IDC_ADV_DOUBLE_BUFFER, &MDAdvancedDialog::Form::m_doubleBuffer},
    {IDC_ADV_PASSDOWN, &MDAdvancedDialog::Form::m_passdown},
    {IDC_ADV_WVARCHAR, &MDAdvancedDialog::Form::m_wideVarchar},
    {IDC_ADV_LONGVARBINARY, &MDAdvancedDialog::Form::m_longVarbinary},
    {IDC_ADV_JSON_COLUMN, &MDAdvancedDialog::Form::m_jsonColumn},
    {IDC_ADV_MIXED_TYPE_FILTER, &MDAdvancedDialog::Form::m_mixedTypeFilter},
    {IDC_ADV_OMIT_ON_INSERT, &MDAdvancedDialog::Form::m_omitColumns},
    {IDC_ADV_BYPASS_VALIDATION, &MDAdvancedDialog::Form::m_bypassDocumentValidation},
    {IDC_ADV_TEMP_COMPRESSION, &MDAdvancedDialog::Form::m_tempTableCompression},
    {IDC_ADV_OMIT_ON_UPDATE, &MDAdvancedDialog::Form::m_omitNullColumnsOnUpdate},
};

// The downcast is unchecked. It holds because Show accepts only an MDDSNConfiguration and
// Initialize attaches that same object.
MDDSNConfiguration* AdvancedConfiguration(HWND in_dialog)
{
    return static_cast<MDDSNConfiguration*>(DSDialogUtils::GetConfiguration(in_dialog));
}

void AdvancedEntrance(HWND in_dialog, const char* in_function)
{
    MD_LOG_ENTRANCE(DSDialogUtils::GetLogger(in_dialog), ADVANCED_DIALOG_CLASS, in_function);
}

} // namespace

bool MDAdvancedDialog::Show(HWND in_parent, MDDSNConfiguration* io_configuration)
{
    // The pointer travels as a plain number, so Initialize must cast it back to exactly this type.
    // It must not be null, as its logger is read here.
    return DSDialogUtils::ShowDialog(in_parent, IDD_ADVANCED_DIALOG, &MDAdvancedDialog::ActionProc,
                                     reinterpret_cast<LPARAM>(io_configuration), io_configuration->GetLogger(),
                                     MD_LOG_NAMESPACE, ADVANCED_DIALOG_CLASS);
}

MDAdvancedDialog::Form MDAdvancedDialog::LoadForm(const MDDSNConfiguration& in_configuration)
{
    Form form;
    const tolva_wstring& batchSize = in_configuration.GetBatchSize();
    // With an empty BatchSize and a RowsFetchedPerBlock of "500" the edit shows "500"; with both
    // empty it shows "4096". StoreForm writes only BatchSize, so pressing OK turns the fallback
    // into an explicit batch size.
    form.m_batchSize = AdvancedOrDefault(batchSize.IsEmpty() ? in_configuration.GetRowsFetchedPerBlock() : batchSize,
                                         "4096");
    form.m_localMetadataFile = in_configuration.GetLocalMetadataFile();
    form.m_samplingLimit = AdvancedOrDefault(in_configuration.GetSamplingLimit(), "100");
    form.m_samplingStepSize = AdvancedOrDefault(in_configuration.GetSamplingStepSize(), "1");
    form.m_stringColumnSize = AdvancedOrDefault(in_configuration.GetDefaultStringColumnLength(), "255");
    form.m_jsonColumnSize = AdvancedOrDefault(in_configuration.GetJsonColumnSize(), "1023");
    form.m_binaryColumnSize = AdvancedOrDefault(in_configuration.GetDefaultBinaryColumnLength(), "32767");
    // The getter is false for an absent or empty key, which then selects the local file row.
    form.m_metadataRow = in_configuration.GetLoadMetadataTable() ? METADATA_DATABASE : METADATA_LOCAL_FILE;
    form.m_samplingRow = 0;
    // A stored "Random" gives row 2. An empty or unknown method leaves row 0, and OK then stores
    // "Forward" in its place.
    for (int row = 0; row < 3; ++row)
    {
        if (in_configuration.GetSamplingStrategy().IsEqual(tolva_wstring(SAMPLING_ROWS[row]), true))
        {
            form.m_samplingRow = row;
        }
    }
    // The typed flag getters throw on a text they don't recognise, in which case no form is
    // returned.
    form.m_doubleBuffer = in_configuration.GetEnableDoubleBuffer();
    // This key and "UseSqlWVarchar" have no typed accessor in the configuration, so they are read
    // by name. StoreForm has to use the same spelling.
    form.m_passdown = MDDialogSettings::ReadFlag(in_configuration, "EnablePassdownOptimization");
    form.m_wideVarchar = MDDialogSettings::ReadFlag(in_configuration, "UseSqlWVarchar");
    form.m_longVarbinary = in_configuration.GetUseSqlLongVarbinary();
    form.m_jsonColumn = in_configuration.GetUseJsonColumn();
    form.m_mixedTypeFilter = in_configuration.GetEnableMixedTypeFilter();
    form.m_omitColumns = in_configuration.GetOmitColumns();
    form.m_bypassDocumentValidation = in_configuration.GetBypassDocumentValidation();
    form.m_tempTableCompression = in_configuration.GetEnableTempTableCompression();
    form.m_omitNullColumnsOnUpdate = in_configuration.GetOmitNullColumnsOnUpdate();
    return form;
}

MDAdvancedDialog::ControlStates MDAdvancedDialog::ComputeControlStates(const Form& in_form)
{
    ControlStates states;
    // Any row other than the database row counts as the local file, matching how StoreForm derives
    // its flag.
    states.m_localFile = METADATA_DATABASE != in_form.m_metadataRow;
    const bool random = SAMPLING_RANDOM_ROW == in_form.m_samplingRow;
    states.m_samplingStep = !random;
    // Only emptiness is tested; whether a text is a valid number is left to the setters. With
    // string size "255", limit "100", the database row and an empty step, OK is enabled for
    // "Random" but not for "Forward". An empty file name blocks OK only on the local file row.
    states.m_ok = !in_form.m_stringColumnSize.IsEmpty() && (!in_form.m_samplingStepSize.IsEmpty() || random) &&
                  !in_form.m_samplingLimit.IsEmpty() && (!in_form.m_localMetadataFile.IsEmpty() || !states.m_localFile);
    return states;
}

// The numeric setters check their text and throw if they reject it; the setters called before that
// point have then already taken effect.
void MDAdvancedDialog::StoreForm(const Form& in_form, MDDSNConfiguration& io_configuration)
{
    io_configuration.SetEnableDoubleBuffer(in_form.m_doubleBuffer);
    io_configuration.SetBatchSize(in_form.m_batchSize);
    io_configuration.SetLoadMetadataTable(METADATA_DATABASE == in_form.m_metadataRow);
    // Stored on the database row too, so the file name is still there when the user switches back.
    io_configuration.SetLocalMetadataFile(in_form.m_localMetadataFile);
    // The row comes from a combo box and may lie outside the array, for example -1 for no
    // selection. Such a row stores an empty method instead of indexing the array.
    const bool sampled = (in_form.m_samplingRow >= 0) && (in_form.m_samplingRow < 3);
    io_configuration.SetSamplingStrategy(tolva_wstring(sampled ? SAMPLING_ROWS[in_form.m_samplingRow] : ""));
    io_configuration.SetSamplingLimit(in_form.m_samplingLimit);
    io_configuration.SetSamplingStepSize(in_form.m_samplingStepSize);
    io_configuration.SetDefaultStringColumnLength(in_form.m_stringColumnSize);
    io_configuration.SetDefaultBinaryColumnLength(in_form.m_binaryColumnSize);
    io_configuration.SetJsonColumnSize(in_form.m_jsonColumnSize);
    io_configuration.SetUseJsonColumn(in_form.m_jsonColumn);
    MDDialogSettings::StoreFlag(io_configuration, "EnablePassdownOptimization", in_form.m_passdown);
    MDDialogSettings::StoreFlag(io_configuration, "UseSqlWVarchar", in_form.m_wideVarchar);
    io_configuration.SetUseSqlLongVarbinary(in_form.m_longVarbinary);
    io_configuration.SetEnableMixedTypeFilter(in_form.m_mixedTypeFilter);
    io_configuration.SetOmitColumns(in_form.m_omitColumns);
    io_configuration.SetBypassDocumentValidation(in_form.m_bypassDocumentValidation);
    io_configuration.SetEnableTempTableCompression(in_form.m_tempTableCompression);
    io_configuration.SetOmitNullColumnsOnUpdate(in_form.m_omitNullColumnsOnUpdate);
}

INT_PTR CALLBACK MDAdvancedDialog::ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam)
{
    static const DSDialogUtils::DialogHandlers handlers = {MD_LOG_NAMESPACE, ADVANCED_DIALOG_CLASS,
                                                           &MDAdvancedDialog::Initialize, &MDAdvancedDialog::Command};
    return DSDialogUtils::RunDialogProcedure(handlers, in_dialog, in_message, in_wParam, in_lParam);
}

INT_PTR MDAdvancedDialog::Command(HWND in_dialog, int in_control, int in_notification)
{
    switch (in_control)
    {
    case IDOK:
        DSDialogUtils::RunOkAction(in_dialog, MD_LOG_NAMESPACE, ADVANCED_DIALOG_CLASS, &MDAdvancedDialog::SaveSettings);
        return TRUE;
    case IDCANCEL:
        DSDialogUtils::RunCancelAction(in_dialog, MD_LOG_NAMESPACE, ADVANCED_DIALOG_CLASS);
        return TRUE;
    case IDC_ADV_WRITEBACK:
        // Works on the same configuration object as this dialog. The controls here are not
        // reloaded afterwards.
        MDWritebackDialog::Show(in_dialog, AdvancedConfiguration(in_dialog));
        return TRUE;
    case IDC_ADV_METADATA:
    case IDC_ADV_SAMPLING:
        // Combo boxes also send notifications for focus and for opening the list; those are taken
        // as handled but change nothing.
        if (CBN_SELCHANGE == in_notification)
        {
            UpdateControls(in_dialog);
        }
        return TRUE;
    case IDC_ADV_LOCAL_FILE_BROWSE:
        DSDialogUtils::BrowseForFile(in_dialog, IDC_ADV_LOCAL_FILE, JSON_FILTER);
        // A chosen file can be the last value OK was waiting for, so the states are computed
        // again.
        UpdateControls(in_dialog);
        return TRUE;
    // These four edits are the ones whose text ComputeControlStates looks at. The other sizes
    // don't affect any control, so their messages fall through to the default.
    case IDC_ADV_STRING_SIZE:
    case IDC_ADV_LOCAL_FILE:
    case IDC_ADV_SAMPLING_COUNT:
    case IDC_ADV_SAMPLING_STEP:
        UpdateControls(in_dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

void MDAdvancedDialog::Initialize(HWND in_dialog, LPARAM in_creation)
{
    MDDSNConfiguration* configuration = reinterpret_cast<MDDSNConfiguration*>(in_creation);
    DSDialogUtils::InitializeDialog(in_dialog, configuration, MD_LOG_NAMESPACE, ADVANCED_DIALOG_CLASS);
    // Loaded before any control is filled, so an exception from a flag getter leaves no
    // half-filled dialog.
    const Form form = LoadForm(*configuration);
    LoadConfigToTextBox(in_dialog, form);
    // The rows must be added in the order of MetadataRow, 0 then 1, because the selection is set
    // and read by number. A sorting combo box would break this, here and for the sampling rows
    // below.
    DSDialogUtils::AddComboString(in_dialog, IDC_ADV_METADATA, tolva_wstring("Database"));
    DSDialogUtils::AddComboString(in_dialog, IDC_ADV_METADATA, tolva_wstring("Local File"));
    DSDialogUtils::SetComboSelection(in_dialog, IDC_ADV_METADATA, form.m_metadataRow);
    for (const char* row : SAMPLING_ROWS)
    {
        DSDialogUtils::AddComboString(in_dialog, IDC_ADV_SAMPLING, tolva_wstring(row));
    }
    DSDialogUtils::SetComboSelection(in_dialog, IDC_ADV_SAMPLING, form.m_samplingRow);
    for (const AdvancedCheck& check : ADVANCED_CHECKS)
    {
        DSDialogUtils::CheckItem(in_dialog, check.m_control, form.*check.m_field);
    }
    // Has to come last: it reads the controls back, so the edits, the combo selections and the
    // check boxes must already be in place.
    UpdateControls(in_dialog);
}

void MDAdvancedDialog::LoadConfigToTextBox(HWND in_dialog, const Form& in_form)
{
    AdvancedEntrance(in_dialog, "LoadConfigToTextBox");
    for (const AdvancedEdit& edit : ADVANCED_EDITS)
    {
        DSDialogUtils::SetItemText(in_dialog, edit.m_control, in_form.*edit.m_field);
    }
}

// The two tables and the two combo boxes together cover all fields of Form. Texts are taken as
// they stand without defaults, so an edit the user has emptied stays empty and can disable OK.
MDAdvancedDialog::Form MDAdvancedDialog::ReadForm(HWND in_dialog)
{
    Form form;
    for (const AdvancedEdit& edit : ADVANCED_EDITS)
    {
        form.*edit.m_field = DSDialogUtils::GetItemText(in_dialog, edit.m_control);
    }
    for (const AdvancedCheck& check : ADVANCED_CHECKS)
    {
        form.*check.m_field = DSDialogUtils::IsItemChecked(in_dialog, check.m_control);
    }
    form.m_metadataRow = DSDialogUtils::GetComboSelection(in_dialog, IDC_ADV_METADATA);
    form.m_samplingRow = DSDialogUtils::GetComboSelection(in_dialog, IDC_ADV_SAMPLING);
    return form;
}

void MDAdvancedDialog::UpdateControls(HWND in_dialog)
{
    // Disabled controls are read as well, so a step size entered before switching to "Random" is
    // kept and counts again after switching back.
    const ControlStates states = ComputeControlStates(ReadForm(in_dialog));
    DSDialogUtils::EnableItem(in_dialog, IDC_ADV_LOCAL_FILE, states.m_localFile);
    DSDialogUtils::EnableItem(in_dialog, IDC_ADV_LOCAL_FILE_BROWSE, states.m_localFile);
    DSDialogUtils::EnableItem(in_dialog, IDC_ADV_SAMPLING_STEP, states.m_samplingStep);
    DSDialogUtils::EnableItem(in_dialog, IDOK, states.m_ok);
}

void MDAdvancedDialog::SaveSettings(HWND in_dialog)
{
    AdvancedEntrance(in_dialog, "SaveSettings");
    // Reads the controls anew at the moment of OK, so the configuration receives what the dialog
    // shows then.
    StoreForm(ReadForm(in_dialog), *AdvancedConfiguration(in_dialog));
}

} // namespace DocODBC
} // namespace Tolva
