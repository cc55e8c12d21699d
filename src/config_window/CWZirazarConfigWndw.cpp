/*
 * Holds what the baseband configuration window shows and answers the requests sent to it, while
 * its CWZirazarConfigWndwThread handles the window, clipboard and dialogs. SetParam stores either
 * a chip configuration or a failure message, and each clears the other. Lines turns that state
 * into line records, and DrawText, ContentHeight, CopyImage and the image-save handler all work
 * from those records, so every output reflects the same state. The font size drives the menu check
 * marks, the line pitch and the drawn font together.
 */
#include "config_window/CWZirazarConfigWndw.h"

#include "bridge/CWImageSaveRules.h"
#include "config_window/CHBBConfigText.h"
#include "config_window/CWZirazarConfigWndwThread.h"
#include "core/CHAppSettings.h"
#include "core/CHCallGuard.h"
#include "core/CHError.h"
#include "core/CHFileUtils.h"
#include "core/CWColors.h"
#include "core/CWGetSetData.h"
#include "plot/CWPlotText.h"
#include "plot/CWSvgPicture.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

QColor ToQColor(int colorNumber) {
    const CWColors::RGB rgb = CWColors::GetRGBColor(colorNumber);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

CWZirazarConfigWndw::CWZirazarConfigWndw(CWZirazarConfigWndwThread& thread) : m_thread(thread) {
    // Builds the context menu at once, so it exists before any command arrives.
    UpdateMenu();
}

// ----- parameters -----

void CWZirazarConfigWndw::GetParam(CWGetSetData& request) {
    // Visibility is the only parameter that can be read.
    if (request.GetParamId() != ParamVisible) throw CHError("Unknown parameter type.");
    request.SetBool(m_thread.IsWindowVisible());
}

// Returns true after changes that require a redraw once the request completes. A file name returns
// false, and visibility returns true only when a visible window stays visible.
bool CWZirazarConfigWndw::SetParam(CWGetSetData& request) {
    switch (request.GetParamId()) {
    case ParamAD936XConfig:
        // A new configuration replaces any failure text. Which of the two stored configurations is
        // shown depends on m_chipFamily.
        m_config936.CopyFrom(&request.GetObject<CHAD936XBBConfig>());
        m_hasConfig = true;
        m_failure.clear();
        return true;
    case ParamAD937XConfig:
        m_config937.CopyFrom(&request.GetObject<CHAD937XBBConfig>());
        m_hasConfig = true;
        m_failure.clear();
        return true;
    case ParamFailure:
        m_failure = request.GetString();
        // A failure hides the last configuration until a new one arrives.
        m_hasConfig = false;
        return true;
    case ParamChipFamily:
        // The family, device and data port only change which lines are produced, not the stored
        // configurations.
        m_chipFamily = request.GetInt();
        return true;
    case ParamDevice:
        m_device.model = static_cast<CHAD936XDeviceModel>(request.GetInt());
        return true;
    case ParamDataPort:
        m_device.dataPort = static_cast<CHAD936XDataPort>(request.GetInt());
        return true;
    case ParamDerivedFromRate:
        // Zero removes the derived-clock line.
        m_derivedFromRateHz = static_cast<std::uint32_t>(request.GetInt());
        return true;
    case ParamFileName:
        SetFileName(request.GetString());
        return false;
    case ParamVisible: {
        // Showing a hidden window redraws it; a visible one is redrawn after the request.
        const bool wasVisible = m_thread.IsWindowVisible();
        m_thread.ShowWindow(request.GetBool());
        return request.GetBool() && wasVisible;
    }
    default:
        throw CHError("Unknown parameter type.");
    }
}

void CWZirazarConfigWndw::SetParamNoWait(CWGetSetData& request) {
    // Placement requests need no answer, so they arrive without waiting; an unknown id throws.
    CHCallGuard("CWZirazarConfigWndw::SetParamNoWait", [&] {
        switch (request.GetParamId()) {
        case ParamPlace:
            m_thread.PlaceWindow(request.GetRect());
            break;
        case ParamMainClient:
            m_thread.SetMainClientArea(request.GetRect());
            break;
        default:
            throw CHError("Unknown parameter type.");
        }
    });
}

void CWZirazarConfigWndw::SetFileName(const std::string& fileName) {
    // A string request always carries a string, so the null file name of other callers cannot
    // occur here; an empty one removes the file-name line.
    m_fileName = fileName;
}

// ----- settings -----

void CWZirazarConfigWndw::SaveSettings(CHAppSettings& settings) {
    CHCallGuard("CWZirazarConfigWndw::SaveSettings", [&] {
        settings.SetValue("Config:Visible", m_thread.IsWindowVisible());
        settings.SetValue("Config:Window rect", m_thread.GetWindowRect());
        settings.SetValue("Config:Font size", m_fontSize);
    });
}

void CWZirazarConfigWndw::RecallSettings(CHAppSettings& settings) {
    CHCallGuard("CWZirazarConfigWndw::RecallSettings", [&] {
        const CHAppSettings::SectionScope section(settings, "Config:");
        bool visible = false;
        // With no stored visibility, the window keeps its current state; a stored rectangle is
        // applied only before showing.
        if (settings.GetValue("Config:Visible", visible)) {
            if (visible) {
                CHRect rect;
                if (settings.GetValue("Config:Window rect", rect)) m_thread.PlaceWindow(rect);
                m_thread.ShowWindow(true);
            } else {
                m_thread.ShowWindow(false);
            }
        }
        int fontSize = 0;
        if (settings.GetValue("Config:Font size", fontSize))
            SetFontSize(std::clamp(fontSize, 14, 20));
    });
}

// ----- commands -----

void CWZirazarConfigWndw::Clear() {
    m_config936.Reset();
    m_config937.Reset();
    // A cleared window shows no name above values it no longer has.
    m_hasConfig = false;
    m_failure.clear();
    m_fileName.clear();
}

void CWZirazarConfigWndw::SetFontSize(int fontSize) {
    // An unchanged size skips the menu rebuild and the redraw.
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    UpdateMenu();
    m_thread.Redraw();
}

void CWZirazarConfigWndw::UpdateMenu() {
    std::vector<CWMenuItem> menu = {
        {CmdCopyImage, "Copy Image"}, {CmdSaveImage, "Save Image..."}, CWMenuItem::Separator()};
    // Adds four entries for 14, 16, 18 and 20 with consecutive ids starting at CmdFontSize14; the
    // current size is checked.
    for (int i = 0; i < 4; ++i) {
        const int size = 14 + 2 * i;
        menu.push_back(CWMenuItem{CmdFontSize14 + i, "Font size " + std::to_string(size),
                                  size == m_fontSize, true, true});
    }
    m_thread.State().contextMenu = std::move(menu);
}

void CWZirazarConfigWndw::OnCommand(int commandId) {
    if (commandId == CmdCopyImage)
        CopyImage();
    else if (commandId == CmdSaveImage)
        RequestSaveImage();
    else if (commandId >= CmdFontSize14 && commandId <= CmdFontSize14 + 3)
        SetFontSize(14 + 2 * (commandId - CmdFontSize14));
}

void CWZirazarConfigWndw::CopyImage() {
    const QSize size = m_thread.GetClientSize();
    // The clipboard receives both a bitmap of the client area and an SVG drawing, both painted by
    // DrawText.
    CWClipboardPicture picture;
    picture.bitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
    picture.bitmap.fill(Qt::white);
    {
        // The painter is scoped so that it finishes on the image before the image is used.
        QPainter painter(&picture.bitmap);
        DrawText(painter);
    }
    picture.svg = CWSvgPicture::Render(size, "Baseband Configuration",
                                       [this](QPainter& painter) { DrawText(painter); });
    m_thread.PutOnClipboard(std::move(picture));
}

void CWZirazarConfigWndw::RequestSaveImage() {
    m_saveRequestId = m_thread.RequestDialog(
        CWImageSaveRules::SaveImageRequest("Save Image", "Baseband config.png"));
}

void CWZirazarConfigWndw::OnSaveImageDialog(const CWDialogResult& result) {
    // Results meant for other dialogs, and cancelled dialogs, are ignored.
    if (result.requestId != m_saveRequestId || !result.accepted) return;
    // The picture is as large as the whole window, text on white.
    const CHRect& rect = m_thread.GetWindowRect();
    // At least 1 by 1 pixel, so a collapsed rectangle still makes a valid image.
    QImage image(std::max(1, rect.right - rect.left), std::max(1, rect.bottom - rect.top),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawText(painter);
    }
    // Failures are not reported, as with every image save of the windows.
    CWImageSaveRules::Save(
        image, CWImageSaveRules::WithFilterExtension(result.fileName, result.filterIndex));
}

// ----- drawing -----

namespace {

// The font size the lines are drawn at: 14, 18 or 20, else 16.
int DrawnFontSize(int fontSize) {
    return (fontSize == 14 || fontSize == 18 || fontSize == 20) ? fontSize : 16;
}

} // namespace

std::vector<CHBBConfigTextLine> CWZirazarConfigWndw::Lines() const {
    // A failure takes precedence over any configuration.
    if (!m_failure.empty()) {
        // The failure in place of the lines, one text line per message line.
        std::vector<CHBBConfigTextLine> lines{
            {0, CHBBConfigText::kFileNameX, "Analysis failed:", true}};
        std::size_t start = 0;
        // At the last segment, end equals the size, so start moves past it and the loop stops. A
        // trailing newline therefore yields one final empty line.
        while (start <= m_failure.size()) {
            const std::size_t end = std::min(m_failure.find('\n', start), m_failure.size());
            lines.push_back({static_cast<int>(lines.size()), CHBBConfigText::kFileNameX,
                             m_failure.substr(start, end - start), true});
            start = end + 1;
        }
        return lines;
    }
    // Nothing is shown before the first configuration, after Clear, or for an unknown chip family.
    if (!m_hasConfig) return {};
    if (m_chipFamily == kChipAD936X)
        return CHBBConfigText::AD936XLines(m_config936, m_device, m_derivedFromRateHz);
    if (m_chipFamily == kChipAD937X) return CHBBConfigText::AD937XLines(m_config937);
    return {};
}

int CWZirazarConfigWndw::ContentHeight() const {
    const int size = DrawnFontSize(m_fontSize);
    const bool hasFileName = !m_fileName.empty();
    int lastLine = -1;
    for (const CHBBConfigTextLine& line : Lines())
        lastLine = std::max(lastLine, line.line);
    const QFontMetrics metrics(CWPlotText::MakeFont(CWPlotText::FontFamily::Sans, size));
    // Reaches the row after the last line, plus the font's descent to keep the lowest strokes in
    // view. With no lines, lastLine is -1 and the height is the descent, plus one pitch when a
    // file name is shown.
    return CHBBConfigText::LineY(lastLine + 1, hasFileName, size) + metrics.descent();
}

void CWZirazarConfigWndw::DrawText(QPainter& painter, int scrollY) const {
    const int size = DrawnFontSize(m_fontSize);
    const QFont font = CWPlotText::MakeFont(CWPlotText::FontFamily::Sans, size);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Shifts the content up by the scroll offset; the shift is undone at the end so the painter is
    // left as it arrived.
    painter.translate(0, -scrollY);
    const bool hasFileName = !m_fileName.empty();
    if (hasFileName) {
        // A long path keeps its start and its end: the middle gives way.
        const int room =
            painter.device() ? painter.device()->width() - 2 * CHBBConfigText::kFileNameX : 0;
        const QString name =
            QString::fromStdString(CHFileUtils::GetNameWithExtension(m_fileName.c_str()));
        CWPlotText::DrawAlignedText(
            painter, CHBBConfigText::kFileNameX, 0,
            room > 0 ? QFontMetrics(font).elidedText(name, Qt::ElideMiddle, room) : name,
            CWPlotText::AlignLeft | CWPlotText::AlignTop);
    }
    const QColor warning = ToQColor(CHBBConfigText::kWarningColor);
    for (const CHBBConfigTextLine& line : Lines()) {
        // The pen is set again for every line, because the previous line may have been a warning.
        painter.setPen(line.warning ? warning : QColor(Qt::black));
        CWPlotText::DrawAlignedText(
            painter, line.x, CHBBConfigText::LineY(line.line, hasFileName, size),
            QString::fromStdString(line.text), CWPlotText::AlignLeft | CWPlotText::AlignTop);
    }
    painter.translate(0, scrollY);
}
