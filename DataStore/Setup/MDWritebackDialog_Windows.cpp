// The writeback options dialog of a data source.
#include "DataStore/Setup/MDWritebackDialog.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DataStore/Setup/MDDialogSettings.h"
#include "DataStore/Setup/SetupResources.h"

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSDialogUtils;
using Support::tolva_wstring;

namespace {

// Edits a data source's write batch size and write concern in a modal dialog. The configuration
// travels as the creation parameter from Show to Initialize, which fills the controls through a
// Form. While the user types, Command rebuilds a Form from the controls and lets IsOkEnabled
// decide whether OK is available. On OK, SaveSettings stores the final Form; until then the
// configuration is not written.
const char WRITEBACK_DIALOG_CLASS[] = "MDWritebackDialog";

void WritebackEntrance(HWND in_dialog, const char* in_function)
{
    MD_LOG_ENTRANCE(DSDialogUtils::GetLogger(in_dialog), WRITEBACK_DIALOG_CLASS, in_function);
}

} // namespace

bool MDWritebackDialog::Show(HWND in_parent, MDDSNConfiguration* io_configuration)
{
    return DSDialogUtils::ShowDialog(in_parent, IDD_WRITEBACK_DIALOG, &MDWritebackDialog::ActionProc,
                                     reinterpret_cast<LPARAM>(io_configuration), io_configuration->GetLogger(),
                                     MD_LOG_NAMESPACE, WRITEBACK_DIALOG_CLASS);
}

MDWritebackDialog::Form MDWritebackDialog::LoadForm(const MDDSNConfiguration& in_configuration)
{
    Form form;
    form.m_dmlBatchSize = in_configuration.GetDmlBatchSize();
    form.m_writeConcern = in_configuration.GetWriteConcern();
    form.m_timeout = in_configuration.GetWriteConcernTimeout();
    // The key name here and in StoreForm must stay the same, or a saved check mark would not come
    // back when the dialog opens again.
    form.m_journaled = MDDialogSettings::ReadFlag(in_configuration, "WriteConcernJournaled");
    return form;
}

// Tests for presence only: "abc" as a batch size passes. Batch size "500" and concern "1" with an
// empty timeout give false. The journaled flag plays no part, as both its states are valid.
bool MDWritebackDialog::IsOkEnabled(const Form& in_form)
{
    return !in_form.m_dmlBatchSize.IsEmpty() && !in_form.m_writeConcern.IsEmpty() && !in_form.m_timeout.IsEmpty();
}

// Texts go in as typed, without parsing or trimming here.
void MDWritebackDialog::StoreForm(const Form& in_form, MDDSNConfiguration& io_configuration)
{
    io_configuration.SetDmlBatchSize(in_form.m_dmlBatchSize);
    MDDialogSettings::StoreFlag(io_configuration, "WriteConcernJournaled", in_form.m_journaled);
    io_configuration.SetWriteConcern(in_form.m_writeConcern);
    io_configuration.SetWriteConcernTimeout(in_form.m_timeout);
}

INT_PTR CALLBACK MDWritebackDialog::ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam)
{
    static const DSDialogUtils::DialogHandlers handlers = {MD_LOG_NAMESPACE, WRITEBACK_DIALOG_CLASS,
                                                           &MDWritebackDialog::Initialize, &MDWritebackDialog::Command};
    return DSDialogUtils::RunDialogProcedure(handlers, in_dialog, in_message, in_wParam, in_lParam);
}

// The result tells whether the command was handled. The journaled check box has no case, since a
// click on it cannot change whether OK is available; its state is picked up by ReadForm on saving.
INT_PTR MDWritebackDialog::Command(HWND in_dialog, int in_control, int)
{
    switch (in_control)
    {
    case IDOK:
        DSDialogUtils::RunOkAction(in_dialog, MD_LOG_NAMESPACE, WRITEBACK_DIALOG_CLASS,
                                   &MDWritebackDialog::SaveSettings);
        return TRUE;
    case IDCANCEL:
        DSDialogUtils::RunCancelAction(in_dialog, MD_LOG_NAMESPACE, WRITEBACK_DIALOG_CLASS);
        return TRUE;
    case IDC_WB_BATCH_SIZE:
    case IDC_WB_CONCERN:
    case IDC_WB_TIMEOUT:
        // Judges the three edits together, so filling one does not enable OK while another is
        // still empty.
        DSDialogUtils::EnableItem(in_dialog, IDOK, IsOkEnabled(ReadForm(in_dialog)));
        return TRUE;
    default:
        return FALSE;
    }
}

void MDWritebackDialog::Initialize(HWND in_dialog, LPARAM in_creation)
{
    // Undoes the cast made in Show, so the pointer type must match the one there.
    MDDSNConfiguration* configuration = reinterpret_cast<MDDSNConfiguration*>(in_creation);
    DSDialogUtils::InitializeDialog(in_dialog, configuration, MD_LOG_NAMESPACE, WRITEBACK_DIALOG_CLASS);
    const Form form = LoadForm(*configuration);
    DSDialogUtils::SetItemText(in_dialog, IDC_WB_BATCH_SIZE, form.m_dmlBatchSize);
    DSDialogUtils::SetItemText(in_dialog, IDC_WB_CONCERN, form.m_writeConcern);
    DSDialogUtils::SetItemText(in_dialog, IDC_WB_TIMEOUT, form.m_timeout);
    DSDialogUtils::CheckItem(in_dialog, IDC_WB_JOURNALED, form.m_journaled);
    // Sets the opening state of OK from the loaded form: a data source without a stored timeout,
    // for example, opens with OK disabled until one is typed.
    DSDialogUtils::EnableItem(in_dialog, IDOK, IsOkEnabled(form));
}

// Mirrors the control and field pairs in Initialize; a new field needs a line in both, and in
// LoadForm and StoreForm.
MDWritebackDialog::Form MDWritebackDialog::ReadForm(HWND in_dialog)
{
    Form form;
    form.m_dmlBatchSize = DSDialogUtils::GetItemText(in_dialog, IDC_WB_BATCH_SIZE);
    form.m_writeConcern = DSDialogUtils::GetItemText(in_dialog, IDC_WB_CONCERN);
    form.m_journaled = DSDialogUtils::IsItemChecked(in_dialog, IDC_WB_JOURNALED);
    form.m_timeout = DSDialogUtils::GetItemText(in_dialog, IDC_WB_TIMEOUT);
    return form;
}

void MDWritebackDialog::SaveSettings(HWND in_dialog)
{
    WritebackEntrance(in_dialog, "SaveSettings");
    // The cast back to the derived type relies on Show taking nothing but an MDDSNConfiguration.
    StoreForm(ReadForm(in_dialog), *static_cast<MDDSNConfiguration*>(DSDialogUtils::GetConfiguration(in_dialog)));
}

} // namespace DocODBC
} // namespace Tolva
