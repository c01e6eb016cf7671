/*
 * Three modal dialogs: MIDI setup, write target chooser and about box. The MIDI setup dialog hands
 * its controls to a CMidiSetupPage built on the application's MIDI setup and adds the
 * receive-channel combo itself. On OK it applies the page, then puts back the port device ids that
 * the shared id combo would overwrite. The write dialog lists numbered names, returns the chosen
 * row from Choose, and keeps its column widths, size and placement in the profile. The about box
 * takes its texts from the program's version resource.
 */
#include "Dialogs.h"

#include "App.h"
#include "resource.h"

#include "midi/MidiSetup.h"
#include "shell/ListColumnWidths.h"
#include "shell/ShellUtilities.h"
#include "midi/TevMidiManager.h"

#include <commctrl.h>

#include <cstdio>

// ---------------------------------------------------------------------------
// CMidiSetupDialog
// ---------------------------------------------------------------------------

namespace {

// Each port's row: its device combo, the hidden device-id combo and the
// range of device ids offered. All four rows share one id combo.
std::vector<CMidiSetupPage::SDeviceRow> InputRows()
{
    return {{IDC_SETUP_INPUT, IDC_SETUP_DEVICE_ID, 16, 31}, {IDC_SETUP_THRU_INPUT, IDC_SETUP_DEVICE_ID, 16, 31}};
}

std::vector<CMidiSetupPage::SDeviceRow> OutputRows()
{
    return {{IDC_SETUP_OUTPUT, IDC_SETUP_DEVICE_ID, 16, 31}, {IDC_SETUP_THRU_OUTPUT, IDC_SETUP_DEVICE_ID, 16, 31}};
}

// Whether one id combo serves more than one row: it then shows only the
// last row's id, which must not become every port's.
bool IdComboIsShared()
{
    // Every one of the four rows names IDC_SETUP_DEVICE_ID, so uses reaches 4 and the result is
    // true.
    int uses = 0;
    for (const auto& rows : {InputRows(), OutputRows()})
        for (const auto& row : rows)
            uses += row.deviceIdCombo == IDC_SETUP_DEVICE_ID ? 1 : 0;
    return uses > 1;
}

} // namespace

CMidiSetupDialog::CMidiSetupDialog() : CDialog(IDD_MIDI_SETUP)
{
}

CMidiSetupDialog::~CMidiSetupDialog() = default;

BOOL CMidiSetupDialog::OnInitDialog()
{
    // The page gets m_hWnd, so it is made here, once the dialog's window exists; no thru rows are
    // given.
    m_page = std::make_unique<CMidiSetupPage>(TevGetApp()->GetMidiSetup(), m_hWnd, InputRows(), OutputRows(),
                                              std::vector<CMidiSetupPage::SThruRow>{});
    m_page->Fill();
    SetDlgItemText(IDC_SETUP_TARGET, TevEdition::FamilyName());
    CComboBox channels;
    channels.Attach(GetDlgItemHandle(IDC_SETUP_RECEIVE_CH));
    // Entries "1" to "16" sit at indexes 0 to 15, and the stored channel is used as the index: a
    // stored 9 selects "10".
    for (int channel = 1; channel <= 16; ++channel) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", channel);
        channels.AddString(text);
    }
    channels.SetCurSel(TevEdition::GetReceiveChannel());
    // Detached so the wrapper no longer refers to the dialog's combo when it goes out of scope.
    channels.Detach();
    return CDialog::OnInitDialog();
}

void CMidiSetupDialog::OnOK()
{
    const int channel = static_cast<int>(::SendDlgItemMessageA(m_hWnd, IDC_SETUP_RECEIVE_CH, CB_GETCURSEL, 0, 0));
    // Ids are kept when the combo is shared, which is always true for these rows, or when it has
    // no selection (CB_ERR).
    const bool keepIds = IdComboIsShared() ||
                         ::SendDlgItemMessageA(m_hWnd, IDC_SETUP_DEVICE_ID, CB_GETCURSEL, 0, 0) == CB_ERR;
    CTevMidiManager& midi = TevGetApp()->GetMidiSetup().GetMidiManager();
    // Every port's id is recorded by port index before Apply, to be written back afterwards.
    std::vector<uint8_t> inIds;
    std::vector<uint8_t> outIds;
    for (const auto& port : midi.GetInputPorts())
        inIds.push_back(port.GetDeviceId());
    for (const auto& port : midi.GetOutputPorts())
        outIds.push_back(port.GetDeviceId());

    CDialog::OnOK();
    // Refused while the devices are being closed: the ports are half
    // closed then, and saving them would write "(none)" for them.
    if (m_page->Apply() && keepIds) {
        // Ids are restored by index up to the shorter of the snapshot and the current port list,
        // then saved again with the restored ids.
        for (size_t i = 0; i < inIds.size() && i < midi.GetInputPorts().size(); ++i)
            midi.GetInputPorts()[i].SetDeviceId(inIds[i]);
        for (size_t i = 0; i < outIds.size() && i < midi.GetOutputPorts().size(); ++i)
            midi.GetOutputPorts()[i].SetDeviceId(outIds[i]);
        TevGetApp()->GetMidiSetup().Save();
    }
    // The channel is set whether or not Apply succeeded.
    TevEdition::SetReceiveChannel(channel);
}

// ---------------------------------------------------------------------------
// CWriteEntityDialog
// ---------------------------------------------------------------------------

namespace {
// Where the list's column widths live in the profile: read in OnInitDialog, written on WM_DESTROY.
constexpr const char* kColumnSection = "WriteEntityDialogListCtrl";
constexpr const char* kColumnKey = "ColumnWidth";
} // namespace

CWriteEntityDialog::CWriteEntityDialog() : GP::CResizeDlg(IDD_WRITE_ENTITY, CWnd::FromHandle(::GetActiveWindow()), true)
{
}

int32_t CWriteEntityDialog::Choose(const std::vector<std::string>& names, int32_t initialIndex)
{
    // OnOK overwrites m_selected with the list's selection, so after OK with no row selected
    // Choose returns -1, the same as Cancel.
    m_names = names;
    m_selected = initialIndex;
    return DoModal() == IDOK ? m_selected : -1;
}

std::string CWriteEntityDialog::RowNumberText(int index)
{
    char text[16];
    // Rows count from 1, right-aligned in three places: index 0 gives "  1", 9 gives " 10" and 127
    // gives "128".
    std::snprintf(text, sizeof text, "%3d", index + 1);
    return text;
}

BOOL CWriteEntityDialog::OnInitDialog()
{
    m_list.SubclassDlgItem(IDC_WRITE_LIST, this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, "No.");
    m_list.InsertColumn(1, "Name");
    // Loaded after both columns exist and before any row, so a column with no saved width is
    // autosized to its heading alone.
    CListColumnWidths(m_list, kColumnSection, kColumnKey).Load();
    for (size_t i = 0; i < m_names.size(); ++i) {
        const int row = m_list.InsertItem(static_cast<int>(i), RowNumberText(static_cast<int>(i)));
        m_list.SetItemText(row, 1, m_names[i]);
    }
    // An initial index outside the names leaves no row selected.
    if (m_selected >= 0 && m_selected < static_cast<int32_t>(m_names.size())) {
        m_list.SetItemState(m_selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ::SendMessageA(m_list.GetSafeHwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(m_selected), FALSE);
    }
    GP::CResizeDlg::OnInitDialog();
    // The keyboard starts on the list, on the current patch's row, not on
    // OK: the arrow keys move the choice and Enter writes the patch they
    // point at. False keeps the system from moving the focus to OK.
    m_list.SetFocus();
    return FALSE;
}

void CWriteEntityDialog::OnOK()
{
    // The first selected row, or -1 when none is.
    m_selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    GP::CResizeDlg::OnOK();
}

void CWriteEntityDialog::GetPlacementProfile(std::string& section, std::string& key)
{
    section = "Window";
    key = "WriteEntityDialogSize";
}

void CWriteEntityDialog::GetSizeProfile(std::string& section, std::string& key)
{
    // An entry of its own: the size ("w,h") must not share a key with the
    // placement ("l,t,r,b") that is written after it.
    section = "Window";
    key = "WriteEntityDialogExtent";
}

// The list stretches with every edge, while OK and Cancel keep their distance to the right and top
// edges.
void CWriteEntityDialog::Layout(int, int)
{
    GP::CResizeLayout layout(*this, GetTemplate());
    layout.Place(IDC_WRITE_LIST, GP::kAnchorLeft | GP::kAnchorRight | GP::kAnchorTop | GP::kAnchorBottom);
    layout.Place(IDOK, GP::kAnchorRight | GP::kAnchorTop);
    layout.Place(IDCANCEL, GP::kAnchorRight | GP::kAnchorTop);
}

LRESULT CWriteEntityDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Widths are saved while the list still has its window; before OnInitDialog subclasses it
    // there is nothing to save.
    if (message == WM_DESTROY && m_list.GetSafeHwnd())
        CListColumnWidths(m_list, kColumnSection, kColumnKey).Save();
    return GP::CResizeDlg::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CAboutDialog
// ---------------------------------------------------------------------------

CAboutDialog::CAboutDialog() : CDialog(IDD_ABOUTBOX)
{
}

std::string CAboutDialog::VersionText(const std::string& fileVersion, const std::string& productVersion,
                                      bool withProduct)
{
    std::string text = "Version " + fileVersion;
    if (withProduct) {
        int numbers[4] = {0, 0, 0, 0};
        // Reads up to four comma-separated numbers; %d skips the spaces after commas, and numbers
        // it cannot read stay 0.
        std::sscanf(productVersion.c_str(), "%d,%d,%d,%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
        char suffix[64];
        // The numbers are joined without separators: "1, 2, 0, 1" gives " (1201)" and "3,4" gives
        // " (3400)".
        std::snprintf(suffix, sizeof suffix, " (%d%d%d%d)", numbers[0], numbers[1], numbers[2], numbers[3]);
        text += suffix;
    }
    return text;
}

BOOL CAboutDialog::OnInitDialog()
{
    const std::string name = GetVersionString("FileDescription");
    SetWindowText("About " + name);
    SetDlgItemText(IDC_ABOUT_NAME, name);
    // GetKeyState's result is negative while Ctrl is down, so the product numbers show only when
    // the box opens with Ctrl held.
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    SetDlgItemText(IDC_ABOUT_VERSION,
                   VersionText(GetVersionString("FileVersion"), ctrl ? GetVersionString("ProductVersion") : "",
                               ctrl));
    SetDlgItemText(IDC_ABOUT_COPYRIGHT, GetVersionString("LegalCopyright"));
    return CDialog::OnInitDialog();
}
