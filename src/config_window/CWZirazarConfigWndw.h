#pragma once

#include "models/ad936x/CHAD936XBBConfig.h"
#include "models/ad937x/CHAD937XBBConfig.h"

#include "config_window/CHBBConfigText.h"

#include <string>
#include <vector>

class CHAppSettings;
class CWGetSetData;
class CWZirazarConfigWndwThread;
class QImage;
class QPainter;
struct CWDialogResult;

// The "Baseband Configuration" window, worker side: the configuration it shows, its font size
// and its text drawing (the lines of CHBBConfigText), its parameters, settings and context-menu
// commands. Lives and runs in its thread, CWZirazarConfigWndwThread.
class CWZirazarConfigWndw {
public:
    enum ParamId : int {
        ParamAD936XConfig = 1,     // set, configuration record
        ParamAD937XConfig = 2,     // set, configuration record
        ParamChipFamily = 3,       // set, integer: 1 AD936x, 2 AD937x
        ParamFileName = 4,         // set, string; empty removes the file-name line
        ParamVisible = 5,          // get and set, boolean
        ParamPlace = 6,            // no-wait rectangle: the window's outer rectangle
        ParamMainClient = 7,       // no-wait rectangle: the main window's work area
        ParamFailure = 8,          // set, string: why the last analysis failed (shown instead)
        ParamDevice = 9,           // set, integer: CHAD936XDeviceModel of the AD936x lines' marks
        ParamDataPort = 10,        // set, integer: CHAD936XDataPort of the same
        ParamDerivedFromRate = 11, // set, integer: the rate the clocks were derived from, Hz, or 0
    };
    // Private queue messages of its thread.
    enum Message : int {
        MsgShow = 33,   // datum 1 shows, anything else hides
        MsgClear = 34,  // reset both configurations and redraw
        MsgRedraw = 35, // redraw
    };
    enum Command : int {
        CmdCopyImage = 37101,
        CmdSaveImage = 37102,
        CmdFontSize14 = 37103, // 37103 to 37106: font sizes 14, 16, 18, 20
    };
    static constexpr int kChipAD936X = 1;
    static constexpr int kChipAD937X = 2;

    explicit CWZirazarConfigWndw(CWZirazarConfigWndwThread& thread);

    void GetParam(CWGetSetData& request);
    // Returns whether the window must be redrawn once the request is completed.
    bool SetParam(CWGetSetData& request);
    void SetParamNoWait(CWGetSetData& request);
    void SaveSettings(CHAppSettings& settings);
    void RecallSettings(CHAppSettings& settings);
    void Clear();
    void OnCommand(int commandId);
    void OnSaveImageDialog(const CWDialogResult& result);

    // The text lines at the current font size, black or in the warning colour; nothing before
    // a configuration arrived, the failure after a failed analysis. scrollY pixels of the text
    // are scrolled out at the top.
    void DrawText(QPainter& painter, int scrollY = 0) const;
    // The height of everything DrawText draws, pixels.
    int ContentHeight() const;
    int GetFontSize() const { return m_fontSize; }

private:
    // The lines DrawText draws under the file name.
    std::vector<CHBBConfigTextLine> Lines() const;
    void SetFileName(const std::string& fileName);
    void SetFontSize(int fontSize);
    void UpdateMenu();
    void CopyImage();
    void RequestSaveImage();

    CWZirazarConfigWndwThread& m_thread;
    CHAD936XBBConfig m_config936;
    CHAD936XDevice m_device;
    std::uint32_t m_derivedFromRateHz = 0;
    CHAD937XBBConfig m_config937;
    int m_chipFamily = kChipAD936X;
    bool m_hasConfig = false; // a configuration arrived since the last clear
    std::string m_failure;    // of the last analysis; empty when it did not fail
    std::string m_fileName;
    int m_fontSize = 16;
    int m_saveRequestId = 0;
};
