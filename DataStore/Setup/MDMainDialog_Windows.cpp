// The main setup dialog: a data source's connection fields, the buttons of
// the nested dialogs, the connection test and the schema editor; also the
// connection prompt.
#include "DataStore/Setup/MDMainDialog.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/DSLoggingDialog.h"
#include "DataStore/Setup/DSTestResultDialog.h"
#include "DataStore/Setup/MDAdvancedDialog.h"
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DataStore/Setup/MDMainDialogForm.h"
#include "DataStore/Setup/MDSSLDialog.h"
#include "DataStore/Setup/MDSchemaEditorLauncher.h"
#include "DataStore/Setup/SetupResources.h"
#include "DriverSupport/Product/DSProductHelper.h"

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSDialogUtils;
using Support::tolva_wstring;

namespace {

const char MAIN_DIALOG_CLASS[] = "MDMainDialog";

#if defined(_WIN64)
// Chosen when the driver is built: the bits shown beside the version are those of this binary, not
// those of the Windows it runs on.
const unsigned int MAIN_BITS_STRING = IDS_BITS_64;
#else
const unsigned int MAIN_BITS_STRING = IDS_BITS_32;
#endif

// The edits and what the form keeps of each.
struct MainEdit
{
    int m_control;
    // A pointer to member, so that one table can drive both directions: MainReadForm assigns
    // through it and MainLoadConfigToTextBox reads through it.
    tolva_wstring MDMainDialogForm::*m_field;
};
// A new text field needs a row here and also its lines in MDMainDialogForm::Load and Store. With a
// row alone, it would start empty and its text would not reach the configuration.
const MainEdit MAIN_EDITS[] = {
    {IDC_MAIN_DSN, &MDMainDialogForm::m_dsn},
    {IDC_MAIN_DESCRIPTION, &MDMainDialogForm::m_description},
    {IDC_MAIN_SERVER, &MDMainDialogForm::m_server},
    {IDC_MAIN_PORT, &MDMainDialogForm::m_port},
    {IDC_MAIN_DATABASE, &MDMainDialogForm::m_database},
    {IDC_MAIN_REPLICA_SET, &MDMainDialogForm::m_replicaSet},
    {IDC_MAIN_SECONDARY, &MDMainDialogForm::m_secondaryServers},
    {IDC_MAIN_SERVICE, &MDMainDialogForm::m_serviceName},
    {IDC_MAIN_AUTH_SOURCE, &MDMainDialogForm::m_authSource},
    {IDC_MAIN_UID, &MDMainDialogForm::m_uid},
    {IDC_MAIN_PASSWORD, &MDMainDialogForm::m_password},
};

// The cast down is valid because MainInitialize attaches an MDDSNConfiguration to the window.
// Before InitializeDialog has run there is nothing to fetch, so the helpers that use this must not
// be called earlier.
MDDSNConfiguration* MainConfiguration(HWND in_dialog)
{
    return static_cast<MDDSNConfiguration*>(DSDialogUtils::GetConfiguration(in_dialog));
}

void MainEntrance(HWND in_dialog, const char* in_function)
{
    MD_LOG_ENTRANCE(DSDialogUtils::GetLogger(in_dialog), MAIN_DIALOG_CLASS, in_function);
}

// Reports the exception being handled at that moment, so it may be called only from within a catch
// block.
void MainReport(HWND in_dialog, const char* in_function)
{
    DSDialogUtils::ReportCurrentException(in_dialog, DSDialogUtils::GetLogger(in_dialog), MD_LOG_NAMESPACE,
                                          MAIN_DIALOG_CLASS, in_function);
}

// Reads the screen and not the configuration, so the result includes typing that has not been
// stored yet. MainUpdateControls and MainSaveSettings both start from it.
MDMainDialogForm MainReadForm(HWND in_dialog)
{
    MDMainDialogForm form;
    for (const MainEdit& edit : MAIN_EDITS)
    {
        // The member access binds tighter than ".*", so this reads edit.m_field first and then
        // applies it to form.
        form.*edit.m_field = DSDialogUtils::GetItemText(in_dialog, edit.m_control);
    }
    form.m_enableReplicaSet = DSDialogUtils::IsItemChecked(in_dialog, IDC_MAIN_ENABLE_REPLICA_SET);
    form.m_readPreferenceRow = DSDialogUtils::GetComboSelection(in_dialog, IDC_MAIN_READ_PREFERENCE);
    form.m_mechanismRow = DSDialogUtils::GetComboSelection(in_dialog, IDC_MAIN_MECHANISM);
    // Derived from the user choice alone: if that one is not checked, the scope is the machine,
    // even when neither choice is checked.
    form.m_machineScope = !DSDialogUtils::IsItemChecked(in_dialog, IDC_MAIN_SCOPE_USER);
    return form;
}

void MainLoadConfigToTextBox(HWND in_dialog, const MDMainDialogForm& in_form)
{
    MainEntrance(in_dialog, "LoadConfigToTextBox");
    // Setting an edit's text can raise EN_CHANGE, which leads through MainCommand to
    // MainUpdateControls while the loop is still running. That does no harm to the values, as they
    // come from in_form and not from the half-filled screen.
    for (const MainEdit& edit : MAIN_EDITS)
    {
        DSDialogUtils::SetItemText(in_dialog, edit.m_control, in_form.*edit.m_field);
    }
}

void MainLoadChoices(HWND in_dialog, const MDMainDialogForm& in_form)
{
    DSDialogUtils::CheckItem(in_dialog, IDC_MAIN_ENABLE_REPLICA_SET, in_form.m_enableReplicaSet);
    // Each choice is set explicitly, one to the opposite of the other, so a reload cannot leave
    // both checked.
    DSDialogUtils::CheckItem(in_dialog, IDC_MAIN_SCOPE_MACHINE, in_form.m_machineScope);
    DSDialogUtils::CheckItem(in_dialog, IDC_MAIN_SCOPE_USER, !in_form.m_machineScope);
}

// The field contents come from the screen and the mode from the configuration. The DSN and
// description edits are left alone here, so once MainInitialize has disabled them they stay
// disabled through later updates.
void MainUpdateControls(HWND in_dialog)
{
    const MDMainDialogForm::ControlStates states =
        MDMainDialogForm::ComputeControlStates(MainReadForm(in_dialog), MainConfiguration(in_dialog)->GetMode());
    DSDialogUtils::EnableItem(in_dialog, IDC_MAIN_SERVICE, states.m_serviceName);
    DSDialogUtils::EnableItem(in_dialog, IDC_MAIN_AUTH_SOURCE, states.m_authSource);
    for (const int control : {IDC_MAIN_UID, IDC_MAIN_PASSWORD})
    {
        DSDialogUtils::EnableItem(in_dialog, control, states.m_credentials);
    }
    for (const int control : {IDC_MAIN_SCOPE_USER, IDC_MAIN_SCOPE_MACHINE})
    {
        DSDialogUtils::EnableItem(in_dialog, control, states.m_scope);
    }
    for (const int control : {IDC_MAIN_REPLICA_SET, IDC_MAIN_SECONDARY, IDC_MAIN_READ_PREFERENCE})
    {
        DSDialogUtils::EnableItem(in_dialog, control, states.m_replicaSetFields);
    }
    DSDialogUtils::EnableItem(in_dialog, IDC_MAIN_TEST, states.m_test);
    DSDialogUtils::EnableItem(in_dialog, IDC_MAIN_CARTOGRAPH, states.m_cartograph);
    DSDialogUtils::EnableItem(in_dialog, IDOK, states.m_ok);
}

void MainInitializeTexts(HWND in_dialog, const MDDSNConfiguration& in_configuration)
{
    const bool prompt = DriverSupport::DSN_SETUP_CONNECTION_DIALOG == in_configuration.GetMode();
    const tolva_wstring title = DriverSupport::DSProductHelper::GetDriverName() +
                                tolva_wstring(prompt ? " Connection Dialog" : " DSN Setup");
    // The converted title is a temporary that lives until the end of this statement, long enough
    // for the call; its c_str() must not be kept.
    SetWindowTextW(in_dialog, title.GetAsPlatformWString().c_str());
    DSDialogUtils::SetItemText(in_dialog, IDC_MAIN_VERSION,
                               tolva_wstring("v") + DriverSupport::DSProductHelper::GetVersionNumber() +
                                   DSDialogUtils::LoadRequiredString(MAIN_BITS_STRING));
    DSDialogUtils::SetItemText(in_dialog, IDC_MAIN_TEST, DSDialogUtils::LoadRequiredString(IDS_TEST_BUTTON));
    DSDialogUtils::SetItemText(in_dialog, IDOK, DSDialogUtils::LoadRequiredString(IDS_OK));
    DSDialogUtils::SetItemText(in_dialog, IDCANCEL, DSDialogUtils::LoadRequiredString(IDS_CANCEL));
}

// The row numbers serve as combo indexes, so the combos must have been filled from the row tables
// before this runs.
void MainSelectRows(HWND in_dialog, const MDMainDialogForm& in_form)
{
    DSDialogUtils::SetComboSelection(in_dialog, IDC_MAIN_MECHANISM, in_form.m_mechanismRow);
    DSDialogUtils::SetComboSelection(in_dialog, IDC_MAIN_READ_PREFERENCE, in_form.m_readPreferenceRow);
}

void MainInitialize(HWND in_dialog, LPARAM in_creation)
{
    // The pointer that MDMainDialog::Show passed as LPARAM. It has to be cast back to exactly the
    // type that was cast there.
    MDDSNConfiguration* configuration = reinterpret_cast<MDDSNConfiguration*>(in_creation);
    // Must come first: it attaches the configuration to the window, and MainConfiguration and the
    // logger lookups below depend on that.
    DSDialogUtils::InitializeDialog(in_dialog, configuration, MD_LOG_NAMESPACE, MAIN_DIALOG_CLASS);
    const MDMainDialogForm form = MDMainDialogForm::Load(*configuration);
    MainInitializeTexts(in_dialog, *configuration);
    MainLoadConfigToTextBox(in_dialog, form);
    // Strings are added in table order so that a combo index equals a row number. A combo that
    // sorted its entries would break this link and store the wrong mechanism.
    for (const MDMainDialogForm::Row& row : MDMainDialogForm::GetMechanismRows())
    {
        DSDialogUtils::AddComboString(in_dialog, IDC_MAIN_MECHANISM, tolva_wstring(row.m_display));
    }
    for (const MDMainDialogForm::Row& row : MDMainDialogForm::GetReadPreferenceRows())
    {
        DSDialogUtils::AddComboString(in_dialog, IDC_MAIN_READ_PREFERENCE, tolva_wstring(row.m_display));
    }
    MainSelectRows(in_dialog, form);
    MainLoadChoices(in_dialog, form);
    // Runs once the edits, combos and choices are filled, since it computes the states from what
    // the controls show.
    MainUpdateControls(in_dialog);
    // The limit applies to what the user types. A longer text put in by the program is not cut by
    // it.
    SendDlgItemMessageW(in_dialog, IDC_MAIN_DSN, EM_LIMITTEXT, 32, 0);
    SendDlgItemMessageW(in_dialog, IDC_MAIN_DESCRIPTION, EM_LIMITTEXT, 260, 0);
    Support::ILogger* logger = configuration->GetLogger();
    // The mode's restrictions come after the general update. An existing DSN cannot be renamed
    // here, whereas adding one leaves the name open.
    switch (configuration->GetMode())
    {
    case DriverSupport::DSN_SETUP_CONFIGURE:
        MD_LOG_TRACE(logger, MAIN_DIALOG_CLASS, "Initialize", "Modifying existing DSN.");
        DSDialogUtils::EnableItem(in_dialog, IDC_MAIN_DSN, false);
        break;
    case DriverSupport::DSN_SETUP_ADD:
        MD_LOG_TRACE(logger, MAIN_DIALOG_CLASS, "Initialize", "Creating a new DSN.");
        break;
    case DriverSupport::DSN_SETUP_CONNECTION_DIALOG:
        MD_LOG_TRACE(logger, MAIN_DIALOG_CLASS, "Initialize", "Showing a connection dialog.");
        DSDialogUtils::EnableItem(in_dialog, IDC_MAIN_DSN, false);
        DSDialogUtils::EnableItem(in_dialog, IDC_MAIN_DESCRIPTION, false);
        // These are hidden and not only disabled, because MainUpdateControls goes on enabling and
        // disabling some of them, such as the test button, without making them visible again.
        for (const int control :
             {IDC_MAIN_TEST, IDC_MAIN_LOGGING, IDC_MAIN_CARTOGRAPH, IDC_MAIN_SCOPE_USER, IDC_MAIN_SCOPE_MACHINE})
        {
            DSDialogUtils::HideItem(in_dialog, control, true);
        }
        break;
    default:
        break;
    }
}

// Lets exceptions out, for instance that of a refused port, so each caller decides how to handle
// them. Fields stored before the refused one stay stored in memory.
void MainSaveSettings(HWND in_dialog)
{
    MainEntrance(in_dialog, "SaveSettings");
    MDMainDialogForm::Store(MainReadForm(in_dialog), *MainConfiguration(in_dialog));
}

void MainDoTestAction(HWND in_dialog)
{
    MainEntrance(in_dialog, "DoTestAction");
    try
    {
        // The test works on the configuration, so the screen is stored first. If a value is
        // refused, the test does not start; the catch block reports the error and the dialog stays
        // open.
        MainSaveSettings(in_dialog);
        DriverSupport::DSTestResultDialog::Show(in_dialog, MainConfiguration(in_dialog));
    }
    catch (...)
    {
        MainReport(in_dialog, "DoTestAction");
    }
}

void MainDoLoggingDialogAction(HWND in_dialog)
{
    MainEntrance(in_dialog, "DoLoggingDialogAction");
    // Stored before the nested dialog opens, because the fields are reloaded from the
    // configuration afterwards. Without this, typing not yet stored would be overwritten with the
    // old values.
    MainSaveSettings(in_dialog);
    MDDSNConfiguration* configuration = MainConfiguration(in_dialog);
    DriverSupport::DSLoggingDialog::Show(in_dialog, configuration, true);
    // An import may have replaced the settings: show them again.
    const MDMainDialogForm form = MDMainDialogForm::Load(*configuration);
    MainLoadChoices(in_dialog, form);
    MainLoadConfigToTextBox(in_dialog, form);
    const int mechanism = MDMainDialogForm::FindRow(MDMainDialogForm::GetMechanismRows(),
                                                    configuration->GetAuthMechanism());
    // A value that no row has leaves the combo as it was. The row in form is not used here, since
    // Load would already have turned such a value into row 0.
    if (mechanism >= 0)
    {
        DSDialogUtils::SetComboSelection(in_dialog, IDC_MAIN_MECHANISM, mechanism);
    }
    const int preference = MDMainDialogForm::FindRow(MDMainDialogForm::GetReadPreferenceRows(),
                                                     configuration->GetReadPreference());
    if (preference >= 0)
    {
        DSDialogUtils::SetComboSelection(in_dialog, IDC_MAIN_READ_PREFERENCE, preference);
    }
    // Selecting a combo row from code sends no CBN_SELCHANGE, so the states have to be refreshed
    // by hand to follow a changed mechanism.
    MainUpdateControls(in_dialog);
}

void MainDoCartographAction(HWND in_dialog)
{
    // The connection string is built from the configuration, so the screen has to be stored before
    // the launch for the editor to get the current values.
    MainSaveSettings(in_dialog);
    MainEntrance(in_dialog, "DoCartographAction");
    MDSchemaEditorLauncher::Launch(MainConfiguration(in_dialog)->GetConnectionString());
}

// TRUE tells the dialog procedure that the control was dealt with here, even when the notification
// led to no action. FALSE leaves unknown controls to it.
INT_PTR MainCommand(HWND in_dialog, int in_control, int in_notification)
{
    switch (in_control)
    {
    case IDOK:
        // MainSaveSettings is passed as a callback and runs inside RunOkAction, not before it.
        DSDialogUtils::RunOkAction(in_dialog, MD_LOG_NAMESPACE, MAIN_DIALOG_CLASS, &MainSaveSettings);
        return TRUE;
    case IDCANCEL:
        DSDialogUtils::RunCancelAction(in_dialog, MD_LOG_NAMESPACE, MAIN_DIALOG_CLASS);
        return TRUE;
    case IDC_MAIN_DSN:
    case IDC_MAIN_SERVER:
    case IDC_MAIN_SERVICE:
    case IDC_MAIN_UID:
    case IDC_MAIN_PASSWORD:
        // Edits also notify about focus and scrolling, and only a change of text can alter the
        // states.
        if (EN_CHANGE == in_notification)
        {
            MainUpdateControls(in_dialog);
        }
        return TRUE;
    case IDC_MAIN_PORT:
    case IDC_MAIN_DATABASE:
    case IDC_MAIN_ENABLE_REPLICA_SET:
        MainUpdateControls(in_dialog);
        return TRUE;
    case IDC_MAIN_MECHANISM:
        // The new row can already be read when CBN_SELCHANGE arrives, so the update sees the
        // mechanism just picked.
        if (CBN_SELCHANGE == in_notification)
        {
            MainUpdateControls(in_dialog);
        }
        return TRUE;
    case IDC_MAIN_TEST:
        MainDoTestAction(in_dialog);
        return TRUE;
    case IDC_MAIN_LOGGING:
        MainDoLoggingDialogAction(in_dialog);
        return TRUE;
    case IDC_MAIN_SSL:
        MainEntrance(in_dialog, "DoSSLDialogAction");
        // Works on the same configuration without storing the main fields first. These stay on the
        // screen until OK, the test, the logging dialog or the schema editor stores them. The
        // advanced dialog below is opened in the same way.
        MDSSLDialog::Show(in_dialog, MainConfiguration(in_dialog));
        return TRUE;
    case IDC_MAIN_ADVANCED:
        MainEntrance(in_dialog, "DoAdvancedDialogAction");
        MDAdvancedDialog::Show(in_dialog, MainConfiguration(in_dialog));
        return TRUE;
    case IDC_MAIN_CARTOGRAPH:
        MainDoCartographAction(in_dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK MainActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam)
{
    // Static, so the table is built once and outlives each call. The shared procedure reaches
    // MainInitialize and MainCommand through it.
    static const DSDialogUtils::DialogHandlers handlers = {MD_LOG_NAMESPACE, MAIN_DIALOG_CLASS, &MainInitialize,
                                                           &MainCommand};
    return DSDialogUtils::RunDialogProcedure(handlers, in_dialog, in_message, in_wParam, in_lParam);
}

} // namespace

// The configuration must not be null, as its logger is read right here, and it must stay alive
// until the dialog closes, because the window keeps using the pointer. It travels as LPARAM to
// MainInitialize.
bool MDMainDialog::Show(HWND in_parent, MDDSNConfiguration* io_configuration)
{
    return DSDialogUtils::ShowDialog(in_parent, IDD_MAIN_DIALOG, &MainActionProc,
                                     reinterpret_cast<LPARAM>(io_configuration), io_configuration->GetLogger(),
                                     MD_LOG_NAMESPACE, MAIN_DIALOG_CLASS);
}

} // namespace DocODBC
} // namespace Tolva
